#pragma once

#include "net/request_pacer.h"

// The services a run may ask about a disc.
enum class LookupService { MusicBrainz, GnuDb, CoverArt, AccurateRip, Ctdb };

// The one pacer of each service for the whole process: runs side by side (a
// batch of albums, the dialog's lookup beside a run) take their turns from
// it, so that together they ask a service no faster than one run would.
// MusicBrainz asks for one request a second; the others publish no rate,
// and are asked as gently.
RequestPacer& PacerOf(LookupService service);
