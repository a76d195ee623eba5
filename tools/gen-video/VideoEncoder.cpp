/*
 * Writes the sound to a temporary WAV file, starts ffmpeg with a pipe as its standard input and
 * streams raw RGB frames into it until all are sent or one fails. Closing the pipe's write end
 * tells ffmpeg that the pictures are over, so this has to come before the wait for its exit. The
 * exit status and the success of the writes then decide whether the partial file is renamed to the
 * output or removed.
 */
#include "tools/gen-video/VideoEncoder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include "tools/assetgen/FileOutput.h"

extern char** environ;

namespace assetgen::video {
namespace {

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// WAV numbers are little-endian, so the low byte goes first: 0x1234 is written as 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// One write() may take only part of the buffer, so the loop goes on from where the last call
// stopped. A call interrupted by a signal is repeated; after another error part of the data may
// already have been sent.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Every flag that keeps ffmpeg's output a function of its input alone: no encoder version or
// dates in the file, one thread everywhere.
std::vector<std::string> ffmpegArguments(const EncodeJob& job, const std::filesystem::path& wav,
                                         const std::filesystem::path& partial) {
    const std::string size = std::to_string(job.width) + "x" + std::to_string(job.height);
    // An ffmpeg option applies to the next input or output named after it, so the order matters.
    // Raw video has no header: format, size and rate must stand before pipe:0. The container is
    // given explicitly because the partial file's extension does not tell it.
    return {
        job.ffmpeg.string(),
        "-hide_banner",
        "-loglevel",
        "error",
        "-y",
        "-threads",
        "1",
        "-f",
        "rawvideo",
        "-pix_fmt",
        "rgb24",
        "-s",
        size,
        "-framerate",
        std::to_string(job.framesPerSecond),
        "-i",
        "pipe:0",
        "-i",
        wav.string(),
        "-map",
        "0:v",
        "-map",
        "1:a",
        "-c:v",
        "libx264",
        "-preset",
        "medium",
        "-crf",
        "28",
        "-pix_fmt",
        "yuv420p",
        "-x264-params",
        "threads=1:lookahead-threads=1:sliced-threads=0",
        "-threads",
        "1",
        "-c:a",
        "aac",
        "-b:a",
        "64k",
        "-shortest",
        "-fflags",
        "+bitexact",
        "-flags:v",
        "+bitexact",
        "-flags:a",
        "+bitexact",
        "-map_metadata",
        "-1",
        "-map_chapters",
        "-1",
        "-movflags",
        "+faststart",
        "-f",
        "mp4",
        partial.string(),
    };
}

}  // namespace

std::vector<std::uint8_t> wavBytes(const audio::PcmAudio& pcm) {
    const auto channels = static_cast<std::uint32_t>(pcm.channels);
    const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
    const auto dataSize = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize);
    putTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field themselves: 44 header bytes less 8 are
    // 36.
    put32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // integer PCM
    put16(out, channels);
    put32(out, rate);
    // Bytes per second, followed by bytes per frame: mono at 44100 Hz gives 88200 and 2.
    put32(out, rate * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataSize);
    for (std::int16_t sample : pcm.samples)
        put16(out, static_cast<std::uint16_t>(sample));
    return out;
}

bool encodeVideo(const EncodeJob& job, std::string* error) {
    namespace fs = std::filesystem;
    // yuv420p halves the colour resolution in both directions, which needs even sizes.
    if (job.width <= 0 || job.height <= 0 || job.width % 2 || job.height % 2) {
        return fail(error, "the picture size must be positive and even");
    }
    const fs::path wav = fs::path(job.output).concat(".sound.wav");
    const fs::path partial = fs::path(job.output).concat(".partial");
    if (!writeFile(wav, wavBytes(job.sound))) return fail(error, "cannot write " + wav.string());

    // A failing ffmpeg closes the pipe: writing must then answer an error, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (::pipe(fds) != 0) return fail(error, std::string("pipe: ") + std::strerror(errno));

    const std::vector<std::string> arguments = ffmpegArguments(job, wav, partial);
    // argv only borrows the strings' memory, so arguments must stay alive and unchanged until the
    // program is started.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // If the child kept a copy of the write end, its input would never end and ffmpeg would wait
    // forever.
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    // Unlike posix_spawnp, this does not search PATH for a bare program name. The error number is
    // the return value, not errno.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (spawned != 0) {
        ::close(fds[1]);
        std::error_code ignored;
        fs::remove(wav, ignored);
        return fail(error, "cannot start " + job.ffmpeg.string() + ": " + std::strerror(spawned));
    }

    bool written = true;
    for (int i = 0; i < job.frameCount && written; ++i) {
        const std::vector<std::uint8_t> rgb = job.frame(i);
        // The raw stream has no frame markers, so a picture of the wrong size would shift all that
        // follow. At 390 x 844 a frame must have 987480 bytes.
        written = rgb.size() == std::size_t(job.width) * job.height * 3 &&
                  writeAll(fds[1], rgb.data(), rgb.size());
    }
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::error_code ignored;
    fs::remove(wav, ignored);
    // ffmpeg may exit normally after a shortened input, so its status alone does not prove that
    // all frames arrived.
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fs::remove(partial, ignored);
        return fail(error, "ffmpeg failed to encode " + job.output.string());
    }
    std::error_code renamed;
    fs::rename(partial, job.output, renamed);
    if (renamed) return fail(error, "cannot write " + job.output.string());
    return true;
}

}  // namespace assetgen::video
