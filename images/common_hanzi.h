#pragma once

// Whether a character is among the commonest Chinese characters: what tells
// GB18030 text from Big5 text when both decode.
bool IsCommonHanzi(char32_t character);
