/*
 * Feeds in-memory PNG and sound files to the decoders and checks the decoded texture or clip, or
 * the error text. The good inputs come from the media_files helpers, and the damaged ones are made
 * by cutting or patching those bytes at fixed offsets of the file format. A result converts to
 * true when it holds a value; otherwise its error starts with the given file name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/MediaDecoders.h"
#include "support/MediaFiles.h"

using namespace engine::media;

TEST(PngDecoder, DecodesSizeFormatAndPixels) {
    auto decoded = decodePng(media_files::png(3, 2), "Assets/UI/atlas0.png");
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.value->width(), 3);
    EXPECT_EQ(decoded.value->height(), 2);
    EXPECT_EQ(decoded.value->format(), engine::TextureFormat::RGBA32);
    EXPECT_EQ(decoded.value->name(), "Assets/UI/atlas0.png");
    EXPECT_EQ(decoded.value->pixel(2, 1), 0x020140ffu);
    // Columns run 0..2 here, so x = 3 is one past the edge and must read as 0.
    EXPECT_EQ(decoded.value->pixel(3, 0), 0u) << "outside the texture";
}

TEST(PngDecoder, RefusesDamagedAndHugeImages) {
    std::string good = media_files::png(4, 4);
    // The closing IEND chunk takes 12 bytes, so a cut of 20 also removes the last 8 bytes of the
    // chunk before it.
    std::string truncated = good.substr(0, good.size() - 20);
    std::string garbled = good;
    // The signature (8 bytes) and IHDR chunk (25) end at 33; the next chunk has its length at
    // 33..36 and its type at 37..40, so this spoils the type's last letter.
    garbled[40] ^= 0x5a;
    // A valid header that claims 9000 x 9000 pixels: refused before any pixel is decoded.
    std::string huge = media_files::png(1, 1);
    // IHDR stores width at 16..19 and height at 20..23, high byte first: 0x2328 = 35 * 256 + 40 =
    // 9000.
    huge[16] = 0, huge[17] = 0, huge[18] = 0x23, huge[19] = 0x28;
    huge[20] = 0, huge[21] = 0, huge[22] = 0x23, huge[23] = 0x28;
    for (const std::string& bytes : {std::string(), std::string("not a png"), truncated, garbled, huge,
                                     std::string(kMaxImageFileBytes + 1, '\0')}) {
        auto decoded = decodePng(bytes, "bad.png");
        EXPECT_FALSE(decoded);
        EXPECT_TRUE(decoded.error.starts_with("bad.png: not a PNG image: ")) << decoded.error;
    }
}

TEST(SoundDecoder, DecodesWavFlacAndOgg) {
    std::vector<float> ramp;
    // Samples are interleaved: 4800 frames of a sine on the first channel and a constant on the
    // second, 9600 floats in all. At 24000 Hz that lasts 0.2 seconds.
    for (int i = 0; i < 4800; ++i) ramp.push_back(0.5f * std::sin(i * 0.05f)), ramp.push_back(-0.25f);
    for (std::string format : {"wav", "wavf", "flac", "ogg"}) {
        auto decoded = decodeSound(media_files::sound(format, 2, 24000, ramp), "click." + format);
        ASSERT_TRUE(decoded) << decoded.error;
        const auto& clip = *decoded.value;
        EXPECT_EQ(clip.channels(), 2) << format;
        EXPECT_EQ(clip.frequency(), 24000) << format;
        EXPECT_EQ(clip.samples(), 4800) << format;
        EXPECT_FLOAT_EQ(clip.length(), 0.2f) << format;
        // The ogg encoding is lossy, so its samples may stray further from the source.
        const float tolerance = format == "ogg" ? 0.05f : 1e-3f;
        for (size_t i = 200; i < 400; ++i) ASSERT_NEAR(clip.data()[i], ramp[i], tolerance) << format << " " << i;
    }
}

TEST(SoundDecoder, RefusesDamagedAndHugeSounds) {
    std::string good = media_files::constantWav(1, 8000, 100, 0.5f);
    // A float WAV header claiming 100 channels.
    std::string manyChannels = good;
    // A WAV header keeps its channel count at offset 22, low byte first.
    manyChannels[22] = 100;
    for (const std::string& bytes : {std::string(), std::string("RIFF junk"), manyChannels,
                                     std::string(kMaxSoundFileBytes + 1, 'x')}) {
        auto decoded = decodeSound(bytes, "bad.wav");
        EXPECT_FALSE(decoded);
        EXPECT_TRUE(decoded.error.starts_with("bad.wav: not a sound file: ")) << decoded.error;
    }
    // Mono float frames take 4 bytes, so losing 40 bytes loses 10 of the 100 frames.
    auto cut = decodeSound(good.substr(0, good.size() - 40), "cut.wav");
    ASSERT_TRUE(cut) << "a stream cut short keeps what it held: " << cut.error;
    EXPECT_EQ(cut.value->samples(), 90);
}
