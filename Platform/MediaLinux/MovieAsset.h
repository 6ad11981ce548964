#pragma once

#include "Platform/MediaLinux/MediaTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct AVFormatContext;

namespace media
{
// The containers and decoders the media layer opens; a file of any other
// kind is refused by the demuxer's own probing, so it never reaches code
// that was not meant for outside data.
extern const char* const kFormatWhitelist;
extern const char* const kCodecWhitelist;

// An opened container of our whitelist, kept open for its tracks and
// duration. It may come from a local file or from bytes in memory; either
// way a reader can open the same source again. When the asset opens, the
// first video track's codec must be one of the whitelist (the error names
// it otherwise), video sizes are checked, and a source with neither a video
// nor an audio track is refused.
class MovieAsset
{
public:
    ~MovieAsset();
    MovieAsset(const MovieAsset&) = delete;
    MovieAsset& operator=(const MovieAsset&) = delete;

    // Null with the error filled when the source is not a movie we open.
    static std::unique_ptr<MovieAsset> OpenFile(const std::string& path, MediaError& error);
    static std::unique_ptr<MovieAsset> OpenMemory(std::span<const uint8_t> bytes, MediaError& error);

    const std::vector<TrackInfo>& GetTracks() const { return m_Tracks; }
    // Null when the movie has no video track.
    const TrackInfo* GetFirstVideoTrack() const;
    bool HasValidDuration() const { return m_DurationValid; }
    double GetDurationSeconds() const { return m_DurationSeconds; }
    bool IsFileSource() const { return m_Bytes == nullptr; }

    // A fresh demuxer over the same source, probed; null with the error
    // filled on failure. The caller frees it with CloseFormat.
    AVFormatContext* OpenFormat(MediaError& error) const;

private:
    MovieAsset() = default;
    static std::unique_ptr<MovieAsset> Finish(std::unique_ptr<MovieAsset> asset, MediaError& error);

    std::string m_Path;
    std::shared_ptr<const std::vector<uint8_t>> m_Bytes;
    std::vector<TrackInfo> m_Tracks;
    double m_DurationSeconds = 0.0;
    bool m_DurationValid = false;
};

void CloseFormat(AVFormatContext* format);
// The library's text for an error code.
std::string DescribeAVError(int code);
} // namespace media
