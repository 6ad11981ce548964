/*
 * Opens a movie from a file or from memory and records its tracks and duration. OpenFile and
 * OpenMemory store the source and pass the new asset to Finish, which opens a demuxer with
 * OpenFormat, checks the streams, copies the facts it needs and closes the demuxer again. The
 * asset therefore holds no FFmpeg state, and OpenFormat can be called again later for an
 * independent demuxer. Memory sources are read through a custom I/O context that shares ownership
 * of the bytes and must be freed separately from the format, which CloseFormat does.
 */
#include "Platform/MediaLinux/MovieAsset.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

namespace media
{
// These are FFmpeg's own names: its mov demuxer also reads MP4, and its matroska demuxer also
// reads WebM.
const char* const kFormatWhitelist = "matroska,mov";
const char* const kCodecWhitelist = "ffv1,mjpeg,h264,mpeg4,vp8,vp9";

namespace
{
constexpr int kIOBufferSize = 4096;

// The library's own messages about damaged input stay off the console: the
// caller reports the error it gets back.
const bool s_QuietLibraryLog = (av_log_set_level(AV_LOG_FATAL), true);

// The read position of an in-memory source; owned by its I/O context.
struct MemoryCursor
{
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    // Never exceeds the size of the bytes; ReadMemory's unsigned subtraction depends on that.
    size_t position = 0;
};

int ReadMemory(void* opaque, uint8_t* buffer, int size)
{
    auto* cursor = static_cast<MemoryCursor*>(opaque);
    const size_t left = cursor->bytes->size() - cursor->position;
    const size_t count = std::min(left, static_cast<size_t>(size));
    // The end must be reported as AVERROR_EOF, since FFmpeg does not accept 0 from a read
    // callback. Reads of 4096 from a 10000-byte source return 4096, 4096, 1808 and then EOF.
    if (count == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, cursor->bytes->data() + cursor->position, count);
    cursor->position += count;
    return static_cast<int>(count);
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence)
{
    auto* cursor = static_cast<MemoryCursor*>(opaque);
    const auto size = static_cast<int64_t>(cursor->bytes->size());
    if ((whence & AVSEEK_SIZE) != 0)
        return size;
    int64_t target = offset;
    if ((whence & 3) == SEEK_CUR)
        target += static_cast<int64_t>(cursor->position);
    else if ((whence & 3) == SEEK_END)
        target += size;
    // A target equal to the size is valid, and the next read reports the end. Anything outside is
    // refused with the position unchanged.
    if (target < 0 || target > size)
        return AVERROR(EINVAL);
    cursor->position = static_cast<size_t>(target);
    return target;
}

// On success the context owns both the buffer and the cursor, and FreeMemoryIO must release them.
// On failure both are freed here and null is returned.
AVIOContext* CreateMemoryIO(std::shared_ptr<const std::vector<uint8_t>> bytes)
{
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIOBufferSize));
    if (buffer == nullptr)
        return nullptr;
    auto* cursor = new MemoryCursor{std::move(bytes), 0};
    AVIOContext* io = avio_alloc_context(buffer, kIOBufferSize, 0, cursor, &ReadMemory, nullptr, &SeekMemory);
    if (io == nullptr)
    {
        av_free(buffer);
        delete cursor;
    }
    return io;
}

void FreeMemoryIO(AVIOContext* io)
{
    // The cursor goes first, while the context that points to it still exists; this also drops its
    // share of the bytes.
    delete static_cast<MemoryCursor*>(io->opaque);
    av_freep(&io->buffer);
    avio_context_free(&io);
}

TrackKind KindOf(AVMediaType type)
{
    switch (type)
    {
    case AVMEDIA_TYPE_VIDEO:
        return TrackKind::kVideo;
    case AVMEDIA_TYPE_AUDIO:
        return TrackKind::kAudio;
    default:
        return TrackKind::kOther;
    }
}

// Sides of 8192 pass and 8193 fail. Zero fails too, as when probing found no picture size.
bool PictureSizeFits(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// Whether the decoder the reader would pick for the codec is one we admit:
// a codec outside the list fails here, naming it, rather than once playing.
bool DecoderAdmitted(AVCodecID codec)
{
    // The comparison uses the decoder's name, not the codec's, so another implementation of a
    // listed codec is refused if FFmpeg would choose it by default. MPEG-2 fails because
    // mpeg2video is not in the list.
    const AVCodec* decoder = avcodec_find_decoder(codec);
    return decoder != nullptr && av_match_list(decoder->name, kCodecWhitelist, ',') > 0;
}

MediaError CodecRefused(AVCodecID codec)
{
    return {"Cannot open movie", std::string("video codec ") + avcodec_get_name(codec) +
                                     " is not supported (supported: " + kCodecWhitelist + ")"};
}
} // namespace

std::string DescribeAVError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

void CloseFormat(AVFormatContext* format)
{
    if (format == nullptr)
        return;
    // The I/O pointer is saved before closing, which frees the format. Files have no custom flag,
    // and FFmpeg closes their I/O itself. The caller's own pointer is not cleared.
    AVIOContext* io = (format->flags & AVFMT_FLAG_CUSTOM_IO) != 0 ? format->pb : nullptr;
    avformat_close_input(&format);
    if (io != nullptr)
        FreeMemoryIO(io);
}

AVFormatContext* MovieAsset::OpenFormat(MediaError& error) const
{
    AVFormatContext* format = avformat_alloc_context();
    if (format == nullptr)
    {
        error = {"Cannot open movie", "out of memory"};
        return nullptr;
    }
    AVIOContext* io = nullptr;
    if (m_Bytes != nullptr)
    {
        io = CreateMemoryIO(m_Bytes);
        if (io == nullptr)
        {
            avformat_free_context(format);
            error = {"Cannot open movie", "out of memory"};
            return nullptr;
        }
        format->pb = io;
        // Tells FFmpeg that the I/O is ours, and later tells CloseFormat to free it.
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kFormatWhitelist, 0);
    av_dict_set(&options, "codec_whitelist", kCodecWhitelist, 0);
    // Limits FFmpeg to local files, also for anything else a container asks it to open.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const char* url = m_Bytes != nullptr ? "" : m_Path.c_str();
    // On failure the library frees the context, but not our I/O.
    int status = avformat_open_input(&format, url, nullptr, &options);
    av_dict_free(&options);
    if (status < 0)
    {
        if (io != nullptr)
            FreeMemoryIO(io);
        error = {"Cannot open movie", DescribeAVError(status)};
        return nullptr;
    }
    // Reads into the source to complete the stream parameters, such as picture sizes, that Finish
    // checks. From here on CloseFormat handles both the format and its I/O.
    status = avformat_find_stream_info(format, nullptr);
    if (status < 0)
    {
        CloseFormat(format);
        error = {"Cannot read movie", DescribeAVError(status)};
        return nullptr;
    }
    return format;
}

std::unique_ptr<MovieAsset> MovieAsset::OpenFile(const std::string& path, MediaError& error)
{
    std::unique_ptr<MovieAsset> asset(new MovieAsset());
    asset->m_Path = path;
    return Finish(std::move(asset), error);
}

std::unique_ptr<MovieAsset> MovieAsset::OpenMemory(std::span<const uint8_t> bytes, MediaError& error)
{
    std::unique_ptr<MovieAsset> asset(new MovieAsset());
    // Copies the bytes, so the caller's span need not outlive the call. A non-null m_Bytes is also
    // what marks a memory source, even when it is empty.
    asset->m_Bytes = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    return Finish(std::move(asset), error);
}

std::unique_ptr<MovieAsset> MovieAsset::Finish(std::unique_ptr<MovieAsset> asset, MediaError& error)
{
    AVFormatContext* format = asset->OpenFormat(error);
    if (format == nullptr)
        return nullptr;
    for (unsigned i = 0; i < format->nb_streams; ++i)
    {
        const AVCodecParameters* codec = format->streams[i]->codecpar;
        // Track IDs start at 1, so the FFmpeg stream index is trackID - 1.
        TrackInfo track{static_cast<int32_t>(i + 1), KindOf(codec->codec_type), 0, 0};
        if (track.kind == TrackKind::kVideo)
        {
            // No video track is stored until the first one passes, so the codec check applies to
            // that one alone. The size check below covers every video stream.
            if (asset->GetFirstVideoTrack() == nullptr && !DecoderAdmitted(codec->codec_id))
            {
                error = CodecRefused(codec->codec_id);
                CloseFormat(format);
                return nullptr;
            }
            if (!PictureSizeFits(codec->width, codec->height))
            {
                // The message is built before CloseFormat, which frees the parameters it reads.
                error = {"Cannot read movie", "video track of unsupported size " +
                                                  std::to_string(codec->width) + "x" +
                                                  std::to_string(codec->height)};
                CloseFormat(format);
                return nullptr;
            }
            track.width = codec->width;
            track.height = codec->height;
        }
        asset->m_Tracks.push_back(track);
    }
    // A container with neither, as a cut or damaged file often is, would
    // report ready and then play nothing.
    if (asset->GetFirstVideoTrack() == nullptr &&
        std::none_of(asset->m_Tracks.begin(), asset->m_Tracks.end(),
                     [](const TrackInfo& track) { return track.kind == TrackKind::kAudio; }))
    {
        error = {"Cannot open movie", "no video or audio track"};
        CloseFormat(format);
        return nullptr;
    }
    // FFmpeg gives the duration in microseconds: 2500000 becomes 2.5 seconds. An unknown or zero
    // duration stays invalid, and MoviePlayer then sets no upper limit on its time.
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
    {
        asset->m_DurationValid = true;
        asset->m_DurationSeconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    CloseFormat(format);
    return asset;
}

MovieAsset::~MovieAsset() = default;

const TrackInfo* MovieAsset::GetFirstVideoTrack() const
{
    // The result points into m_Tracks, so it is valid only as long as the asset.
    auto found = std::find_if(m_Tracks.begin(), m_Tracks.end(),
                              [](const TrackInfo& track) { return track.kind == TrackKind::kVideo; });
    return found != m_Tracks.end() ? &*found : nullptr;
}
} // namespace media
