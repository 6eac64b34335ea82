/*
 * Builds PNG and sound files as byte strings without touching the disk. The image path fills a
 * pixel buffer and lets libspng encode into memory. The sound path gives libsndfile a set of
 * callbacks that treat a growing string as a file, then returns that string once the encoder is
 * closed.
 */
#include "support/MediaFiles.h"

#include <sndfile.h>
#include <spng.h>

#include <cstring>
#include <stdexcept>

namespace media_files {
namespace {

// The virtual file behind the callbacks: its whole content and the current position. libsndfile
// passes it back to them as the `void*`.
struct Memory {
    std::string bytes;
    sf_count_t at = 0;
};

sf_count_t length(void* u) { return static_cast<sf_count_t>(static_cast<Memory*>(u)->bytes.size()); }
sf_count_t seek(sf_count_t offset, int whence, void* u) {
    auto& m = *static_cast<Memory*>(u);
    sf_count_t base = whence == SEEK_CUR ? m.at : whence == SEEK_END ? length(u) : 0;
    return m.at = base + offset;
}
sf_count_t read(void* out, sf_count_t n, void* u) {
    auto& m = *static_cast<Memory*>(u);
    // Limits the read to what is left, giving 0 at or beyond the end.
    sf_count_t left = std::max<sf_count_t>(0, length(u) - m.at);
    n = std::min(n, left);
    std::memcpy(out, m.bytes.data() + m.at, static_cast<size_t>(n));
    m.at += n;
    return n;
}
sf_count_t write(const void* in, sf_count_t n, void* u) {
    auto& m = *static_cast<Memory*>(u);
    // Grows the string only when the write passes its end. Writing after a seek backwards
    // overwrites in place, which lets the encoder update a header it wrote earlier.
    if (static_cast<size_t>(m.at + n) > m.bytes.size()) m.bytes.resize(static_cast<size_t>(m.at + n));
    std::memcpy(m.bytes.data() + m.at, in, static_cast<size_t>(n));
    m.at += n;
    return n;
}
sf_count_t tell(void* u) { return static_cast<Memory*>(u)->at; }

}  // namespace

std::string png(uint32_t width, uint32_t height) {
    std::vector<uint8_t> pixels(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Four bytes per pixel in row order: at width 4, pixel (1, 2) starts at (2 * 4 + 1) *
            // 4 = 36. The coordinates are stored modulo 256, so x = 300 gives 44.
            uint8_t* p = &pixels[(size_t{y} * width + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 0x40;
            p[3] = 0xff;
        }
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = width;
    header.height = height;
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx, &header);
    if (spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
        throw std::runtime_error("png encoding failed");
    size_t size = 0;
    int error = 0;
    void* buffer = spng_get_png_buffer(ctx, &size, &error);
    std::string out(static_cast<const char*>(buffer), size);
    // libspng hands ownership of the encoded buffer to the caller, so it is freed here after the
    // copy.
    free(buffer);
    spng_ctx_free(ctx);
    return out;
}

std::string sound(const std::string& format, int channels, int frequency, const std::vector<float>& samples) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    // An unrecognised format name falls through to 16-bit WAV.
    info.format = format == "flac"   ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16
                  : format == "ogg"  ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                  : format == "wavf" ? SF_FORMAT_WAV | SF_FORMAT_FLOAT
                                     : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    Memory memory;
    SF_VIRTUAL_IO io{length, seek, read, write, tell};
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file) throw std::runtime_error(std::string("sound encoding failed: ") + sf_strerror(nullptr));
    // The call counts frames, not samples: 6 samples in stereo are 3 frames.
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
    // Closing flushes the encoder and completes the headers, so the bytes are taken only
    // afterwards.
    sf_close(file);
    return memory.bytes;
}

// Uses the float format so that `value` is not rounded to 16 bits.
std::string constantWav(int channels, int frequency, int64_t frames, float value) {
    return sound("wavf", channels, frequency, std::vector<float>(static_cast<size_t>(frames * channels), value));
}

}  // namespace media_files
