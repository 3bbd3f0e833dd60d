#pragma once
// Checked tracks kept in the data folder: reading and checking a track file's JSON is most of a
// race's start-up, and its record is the same every time for the same bytes. LoadTrack looks
// here first when a folder is set (engine/CacheFile.h says when a file is used) and writes the
// record after a file has been read and checked; so, beside it, for the embankments' ground.
#include <optional>
#include <string>
#include <string_view>

#include "scenes/TrackData.h"
#include "scenes/TrackEmbankments.h"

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

// A headless run's embankment ground (TrackEmbankments.h) for a track: kept beside its record,
// keyed by the record's bytes, shaped (and kept) when there is none for this very record.
std::optional<EmbankmentGround> KeptEmbankmentGround(const TrackData& track);
std::string GroundCachePath(const TrackData& track);  // "" with no folder set
// The ground as bytes and back; decoding refuses a triangle naming a vertex it lacks.
std::string EncodeGround(const EmbankmentGround& ground);
std::optional<EmbankmentGround> DecodeGround(std::string_view bytes);

}  // namespace scenes
