#pragma once

// Loads the embedded translations of one language for Translated; none
// loaded leaves every text as written.
void LoadCatalog(const char* resource);
