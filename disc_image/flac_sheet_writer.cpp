/*
 * Stores an image sheet in the metadata of a FLAC file, once as text and once as a structured
 * block. WriteFlacSheet reads the metadata chain into memory, AddToChain edits it there, and the
 * final chain write is the one step that changes the file, so an earlier error leaves it as it
 * was. The chain, the iterator and the new block are held by unique_ptr, the block until the chain
 * takes it over.
 */
#include "disc_image/flac_sheet_writer.h"

#include <FLAC/metadata.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The block counts in samples, the sheet in sectors: 44100 samples over 75 sectors a second make
// 588.
constexpr FLAC__uint64 kSectorSamples = 588;
constexpr FLAC__uint64 kCdLeadInSamples = 2 * 44100;
constexpr FLAC__byte kLeadOutTrack = 170;

struct ChainDeleter {
  void operator()(FLAC__Metadata_Chain* chain) const { FLAC__metadata_chain_delete(chain); }
};
struct IteratorDeleter {
  void operator()(FLAC__Metadata_Iterator* iterator) const { FLAC__metadata_iterator_delete(iterator); }
};
struct BlockDeleter {
  void operator()(FLAC__StreamMetadata* block) const { FLAC__metadata_object_delete(block); }
};
using BlockPtr = std::unique_ptr<FLAC__StreamMetadata, BlockDeleter>;

// A fixed field of the block, zero-filled already: the text cut to leave its last zero.
void CopyText(char* field, std::size_t size, const std::string& text) {
  // A 12-character ISRC fits its 13-byte field whole; an empty text copies nothing and leaves the
  // zeros.
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// The block keeps a track's offset at its first index, and the indexes
// relative to it.
bool AddTrack(FLAC__StreamMetadata* block, const ImageSheetTrack& track) {
  // Inserting at the current count appends. The entry is looked up only after the insert, which
  // may move the track array.
  const unsigned number = block->data.cue_sheet.num_tracks;
  if (!FLAC__metadata_object_cuesheet_insert_blank_track(block, number)) return false;
  FLAC__StreamMetadata_CueSheet_Track& entry = block->data.cue_sheet.tracks[number];
  entry.number = static_cast<FLAC__byte>(track.number);
  // With indexes at frames 150 and 300, the track's offset is 150 * 588 = 88200 and its index
  // offsets are 0 and 88200. front() needs at least one index, which CueSheetBlock checks before
  // the call.
  entry.offset = static_cast<FLAC__uint64>(track.indexes.front().frame) * kSectorSamples;
  CopyText(entry.isrc, sizeof entry.isrc, track.isrc);
  entry.type = 0;
  entry.pre_emphasis = track.preEmphasis;
  for (unsigned i = 0; i < track.indexes.size(); ++i) {
    if (!FLAC__metadata_object_cuesheet_track_insert_blank_index(block, number, i)) return false;
    // Looked up anew each round, since the insert may move the index array.
    FLAC__StreamMetadata_CueSheet_Index& index = block->data.cue_sheet.tracks[number].indices[i];
    index.number = static_cast<FLAC__byte>(track.indexes[i].number);
    index.offset = static_cast<FLAC__uint64>(track.indexes[i].frame - track.indexes.front().frame) * kSectorSamples;
  }
  return true;
}

BlockPtr CueSheetBlock(const ImageSheet& sheet) {
  BlockPtr block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_CUESHEET));
  if (!block) return nullptr;
  FLAC__StreamMetadata_CueSheet& cueSheet = block->data.cue_sheet;
  CopyText(cueSheet.media_catalog_number, sizeof cueSheet.media_catalog_number, sheet.catalog);
  cueSheet.lead_in = kCdLeadInSamples;
  cueSheet.is_cd = true;
  for (const ImageSheetTrack& track : sheet.tracks) {
    if (track.isAudio && !track.indexes.empty() && !AddTrack(block.get(), track)) return nullptr;
  }
  // The lead-out closes the list as a track without indexes, at the end of the audio: 1000 audio
  // frames put it at sample 588000.
  const unsigned leadOut = cueSheet.num_tracks;
  if (!FLAC__metadata_object_cuesheet_insert_blank_track(block.get(), leadOut)) return nullptr;
  block->data.cue_sheet.tracks[leadOut].number = kLeadOutTrack;
  block->data.cue_sheet.tracks[leadOut].offset = static_cast<FLAC__uint64>(sheet.audioFrames) * kSectorSamples;
  const char* violation = nullptr;
  // The true asks for the stricter CD-DA rules. A sheet that breaks them yields no block, and
  // AddToChain then gives up before the file is written.
  return FLAC__metadata_object_cuesheet_is_legal(block.get(), true, &violation) ? std::move(block) : nullptr;
}

// CUESHEET comments already in the block are all replaced, so the file ends up with this text
// alone under that name.
bool AddComment(FLAC__StreamMetadata* comments, const std::string& text) {
  FLAC__StreamMetadata_VorbisComment_Entry entry{};
  if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, "CUESHEET", text.c_str())) return false;
  // The block takes the entry over.
  return FLAC__metadata_object_vorbiscomment_replace_comment(comments, entry, true, false);
}

// The comment goes into the Vorbis comment block and the CUESHEET block
// right after it, so that the padding after them takes up the growth.
std::string AddToChain(FLAC__Metadata_Chain* chain, const ImageSheet& sheet, const std::string& text) {
  const std::unique_ptr<FLAC__Metadata_Iterator, IteratorDeleter> iterator(FLAC__metadata_iterator_new());
  if (!iterator) return "out of memory";
  FLAC__metadata_iterator_init(iterator.get(), chain);
  while (FLAC__metadata_iterator_get_block_type(iterator.get()) != FLAC__METADATA_TYPE_VORBIS_COMMENT) {
    if (!FLAC__metadata_iterator_next(iterator.get())) return "the file has no Vorbis comment block";
  }
  if (!AddComment(FLAC__metadata_iterator_get_block(iterator.get()), text)) return "the CUESHEET comment was refused";
  BlockPtr block = CueSheetBlock(sheet);
  if (!block) return "the sheet makes no valid CD-DA CUESHEET block";
  // Passed with get() so that a refused block is still freed here.
  if (!FLAC__metadata_iterator_insert_block_after(iterator.get(), block.get())) return "the CUESHEET block was refused";
  block.release();  // the chain owns it now
  return {};
}

}  // namespace

std::string WriteFlacSheet(const std::string& path, const ImageSheet& sheet, const std::string& text) {
  const std::unique_ptr<FLAC__Metadata_Chain, ChainDeleter> chain(FLAC__metadata_chain_new());
  if (!chain || !FLAC__metadata_chain_read(chain.get(), path.c_str())) return "the FLAC file's metadata cannot be read";
  if (std::string error = AddToChain(chain.get(), sheet, text); !error.empty()) return error;
  // Padding is gathered at the end, where the write can use it instead of rewriting the whole
  // file. Sorting invalidates iterators; AddToChain's is gone by now.
  FLAC__metadata_chain_sort_padding(chain.get());
  if (!FLAC__metadata_chain_write(chain.get(), true, false)) {
    return FLAC__Metadata_ChainStatusString[FLAC__metadata_chain_status(chain.get())];
  }
  return {};
}
