/*
 * Opens a media file with FFmpeg and decodes it on the calling thread, behind the function table
 * that calcVideoBackend() returns. openStream() prepares the demuxer and decoder for one stream,
 * and receiveFrame() then pulls frames for pictures and sound alike. Video keeps its state in a
 * heap object passed around as an opaque handle: openVideo() creates it, nextFrame() advances it
 * and closeVideo() must end it. Sound needs no handle, because decodeAudio() opens the file,
 * converts the whole track and frees everything in one call.
 */
#include "platform/video/FfmpegBackend.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace video::backend {
namespace {

// FFmpeg's free functions mostly take the address of a pointer and null it. Here that is the
// deleter's own parameter, so unique_ptr is not disturbed.
struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;

std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Returns false in all cases, so a bool function can report and leave in one statement. A null
// error drops the message.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// The libraries' own messages would go to stderr; ours name the file and the cause instead.
void quietLibraries() {
    static const bool once = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)once;
}

// Members are destroyed in reverse order, so the decoder goes before the demuxer. After a failed
// openStream() the struct may be half filled, and its owner frees that part.
struct OpenStream {
    FormatPtr format;
    CodecPtr codec;
    int index = -1;
};

bool openStream(const std::filesystem::path& file, AVMediaType type, OpenStream& out,
                std::string* error) {
    quietLibraries();
    AVFormatContext* raw = nullptr;
    // The file protocol named explicitly, and the only one allowed: no part of the path is read
    // as another protocol, and a playlist-like file cannot make the demuxer fetch anything else.
    const std::string url = "file:" + file.string();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int rc = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    // avformat_open_input() leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (rc < 0) return fail(error, "cannot open: " + describe(rc));
    // Ownership starts only here, because a failed open has already freed the context.
    out.format.reset(raw);
    // Some containers give the stream parameters only in their packets, so FFmpeg reads ahead to
    // fill them in before a stream is chosen.
    rc = avformat_find_stream_info(raw, nullptr);
    if (rc < 0) return fail(error, "cannot read the streams: " + describe(rc));
    const AVCodec* codec = nullptr;
    // The two -1 values ask for no particular stream and no related one. A stream without an
    // available decoder is passed over, so it ends in the same error as a missing one.
    out.index = av_find_best_stream(raw, type, -1, -1, &codec, 0);
    if (out.index < 0 || !codec) {
        return fail(error, type == AVMEDIA_TYPE_VIDEO ? "no video stream" : "no audio stream");
    }
    out.codec.reset(avcodec_alloc_context3(codec));
    if (!out.codec) return fail(error, "out of memory");
    rc = avcodec_parameters_to_context(out.codec.get(), raw->streams[out.index]->codecpar);
    if (rc < 0) return fail(error, "bad stream parameters: " + describe(rc));
    // One thread: everything runs on the UI thread, in small steps.
    out.codec->thread_count = 1;
    rc = avcodec_open2(out.codec.get(), codec, nullptr);
    if (rc < 0) return fail(error, "cannot open the decoder: " + describe(rc));
    return true;
}

// Feeds packets of the stream to its decoder until it answers a frame. False at the end.
bool receiveFrame(OpenStream& stream, AVPacket* packet, AVFrame* frame, bool& drained) {
    for (;;) {
        const int rc = avcodec_receive_frame(stream.codec.get(), frame);
        if (rc == 0) return true;
        // EAGAIN means the decoder wants more input. Any other code, including the end of the
        // stream, stops the loop.
        if (rc != AVERROR(EAGAIN) || drained) return false;
        if (av_read_frame(stream.format.get(), packet) < 0) {
            // A null packet starts draining: pictures the decoder held back for reordering still
            // come out on the following rounds. A read error is treated like the end of the file.
            avcodec_send_packet(stream.codec.get(), nullptr);
            drained = true;
            continue;
        }
        if (packet->stream_index == stream.index) {
            // A damaged packet is skipped; the decoder picks up at the next one.
            avcodec_send_packet(stream.codec.get(), packet);
        }
        // Packets of other streams need this as well, since av_read_frame() hands over a new
        // reference each time.
        av_packet_unref(packet);
    }
}

// What must survive between nextFrame() calls. drained is kept so that the flush is sent once, and
// the scaler so that it can be reused.
struct Decoder {
    OpenStream stream;
    FramePtr frame{av_frame_alloc()};
    PacketPtr packet{av_packet_alloc()};
    ScalerPtr scaler;
    double timeBase = 0;
    std::int64_t startTime = 0;
    bool drained = false;
};

void* openVideo(const char* path, StreamInfo& info, std::string& error) {
    auto decoder = std::make_unique<Decoder>();
    if (!decoder->frame || !decoder->packet) {
        fail(&error, "out of memory");
        return nullptr;
    }
    if (!openStream(path, AVMEDIA_TYPE_VIDEO, decoder->stream, &error)) return nullptr;
    const AVCodecContext& codec = *decoder->stream.codec;
    if (codec.width <= 0 || codec.height <= 0) {
        fail(&error, "the video has no picture size");
        return nullptr;
    }
    const AVStream& stream = *decoder->stream.format->streams[decoder->stream.index];
    decoder->timeBase = av_q2d(stream.time_base);
    // Picture times are counted from the stream's own start, which need not be zero.
    decoder->startTime = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;

    info = StreamInfo();
    info.width = codec.width;
    info.height = codec.height;
    const AVFormatContext& format = *decoder->stream.format;
    // The container counts in AV_TIME_BASE units, so 2500000 gives 2.5 s. The stream counts in its
    // own ticks: 225000 at 1/90000 is also 2.5 s. With neither known the duration stays 0.
    if (format.duration > 0) {
        info.duration = static_cast<double>(format.duration) / AV_TIME_BASE;
    } else if (stream.duration > 0) {
        info.duration = static_cast<double>(stream.duration) * decoder->timeBase;
    }
    // Without a usable average the default rate in StreamInfo stands.
    if (stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0) {
        info.frameRate = av_q2d(stream.avg_frame_rate);
    }
    // The caller owns the decoder from here on; the earlier returns free it through the
    // unique_ptr.
    return decoder.release();
}

bool nextFrame(void* handle, RawFrame& decoded) {
    Decoder& impl = *static_cast<Decoder*>(handle);
    AVFrame* frame = impl.frame.get();
    if (!receiveFrame(impl.stream, impl.packet.get(), frame, impl.drained)) return false;

    // The size comes from the frame and not from StreamInfo, so a change of size within the stream
    // is followed.
    const int width = frame->width;
    const int height = frame->height;
    // Accurate rounding keeps swscale off its fast YUV-to-RGB path, which converts rows in
    // blocks and leaves the last columns of a width like 390 black.
    impl.scaler.reset(sws_getCachedContext(
        impl.scaler.release(), width, height, static_cast<AVPixelFormat>(frame->format), width,
        height, AV_PIX_FMT_RGBA, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    // sws_getCachedContext() returns the old context if the parameters still match, else frees it
    // and makes another. That is why the pointer was released first: resetting it would free the
    // old one twice.
    if (!impl.scaler) {
        av_frame_unref(frame);
        return false;
    }
    decoded.width = width;
    decoded.height = height;
    // The cast comes first so that the product is computed as size_t. A 390 by 844 picture takes
    // 1316640 bytes, in rows of 1560 without padding.
    decoded.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    std::uint8_t* planes[4] = {decoded.rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(impl.scaler.get(), frame->data, frame->linesize, 0, height, planes, strides);

    // With a start of 1800 and a time base of 1/90000, timestamp 4800 gives 3000 ticks, about
    // 0.033 s. Pictures before the start are clamped to 0, and so is one without a timestamp.
    const std::int64_t pts = frame->best_effort_timestamp;
    decoded.time = pts == AV_NOPTS_VALUE
                       ? 0
                       : std::max(0.0, static_cast<double>(pts - impl.startTime) * impl.timeBase);
    av_frame_unref(frame);
    return true;
}

void closeVideo(void* handle) {
    // The cast back is needed for the destructors to run, which free the scaler, packet, frame,
    // decoder and demuxer.
    delete static_cast<Decoder*>(handle);
}

bool decodeAudio(const char* path, audio::PcmAudio& pcm, std::string& errorText) {
    std::string* error = &errorText;
    OpenStream stream;
    if (!openStream(path, AVMEDIA_TYPE_AUDIO, stream, error)) return false;
    AVCodecContext& codec = *stream.codec;
    // Such a track states a channel count but no layout, so the default layout for that count is
    // used. The count is saved first because uninit clears it.
    if (codec.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = codec.ch_layout.nb_channels;
        av_channel_layout_uninit(&codec.ch_layout);
        av_channel_layout_default(&codec.ch_layout, channels);
    }
    // Mono stays mono, and a track with six channels is mixed down to two.
    const int channels = std::clamp(codec.ch_layout.nb_channels, 1, 2);
    if (codec.sample_rate <= 0) {
        fail(error, "the sound track has no sample rate");
        return false;
    }
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    SwrContext* rawResampler = nullptr;
    // The rate is the same on both sides, so only the sample format and the channels change.
    int rc = swr_alloc_set_opts2(&rawResampler, &outLayout, AV_SAMPLE_FMT_S16, codec.sample_rate,
                                 &codec.ch_layout, codec.sample_fmt, codec.sample_rate, 0, nullptr);
    ResamplerPtr resampler(rawResampler);
    if (rc < 0 || swr_init(resampler.get()) < 0) {
        fail(error, "cannot convert the sound track");
        return false;
    }

    // Failures before this point leave the caller's pcm untouched.
    pcm = audio::PcmAudio();
    pcm.sampleRate = codec.sample_rate;
    pcm.channels = channels;
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!frame || !packet) {
        fail(error, "out of memory");
        return false;
    }
    std::vector<std::int16_t> chunk;
    auto convert = [&](const std::uint8_t** input, int inputCount) {
        // This is an upper bound. Only what swr_convert() reports is appended, counted per
        // channel: 1024 converted stereo samples add 2048 values.
        const int capacity = swr_get_out_samples(resampler.get(), inputCount);
        if (capacity <= 0) return 0;
        chunk.resize(static_cast<std::size_t>(capacity) * channels);
        std::uint8_t* output[1] = {reinterpret_cast<std::uint8_t*>(chunk.data())};
        const int converted = swr_convert(resampler.get(), output, capacity, input, inputCount);
        if (converted > 0) {
            pcm.samples.insert(pcm.samples.end(), chunk.begin(),
                               chunk.begin() + static_cast<std::ptrdiff_t>(converted) * channels);
        }
        return converted;
    };
    bool drained = false;
    while (receiveFrame(stream, packet.get(), frame.get(), drained)) {
        // extended_data reaches all planes, even when a planar format has more channels than the
        // fixed data array holds.
        convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        av_frame_unref(frame.get());
    }
    // Null input flushes what the resampler still holds, until nothing more comes out.
    while (convert(nullptr, 0) > 0) {
    }
    if (pcm.samples.empty()) {
        fail(error, "the sound track is empty");
        return false;
    }
    return true;
}

const Api kApi{openVideo, nextFrame, closeVideo, decodeAudio};

}  // namespace
}  // namespace video::backend

// C linkage keeps the name unmangled, so dlsym() finds it under kEntryPoint, and default
// visibility exports it even from a build that hides symbols.
extern "C" __attribute__((visibility("default"))) const video::backend::Api* calcVideoBackend() {
    return &video::backend::kApi;
}
