#pragma once
// Checked tracks kept in the data folder: reading and checking a track file's JSON is most of a
// race's start-up, and its record is the same every time for the same bytes. LoadTrack looks
// here first when a folder is set (engine/CacheFile.h says when a file is used) and writes the
// record after a file has been read and checked.
#include <optional>
#include <string>
#include <string_view>

#include "scenes/TrackData.h"

namespace scenes {

// Where LoadTrack keeps the records; empty (the default) keeps none.
void SetTrackCacheFolder(std::string folder);
// The cache file for a track file (in the folder, named after the track file), or "" with no
// folder set.
std::string TrackCachePath(const std::string& trackPath);

// The record as bytes (every field, floats bit for bit), and back. Decoding refuses anything
// that is not exactly one record with the loader's own structural bounds.
std::string EncodeTrack(const TrackData& track);
std::optional<TrackData> DecodeTrack(std::string_view bytes);

}  // namespace scenes
