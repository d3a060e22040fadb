// The PCX reader against files written into a temporary data folder, the
// picture slot's refill (including a missing file), and the transparent-run
// compressor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "assets/pcx.h"
#include "platform/pc/files.h"
#include "platform/platform.h"
#include "support/demo_globals.h"
#include "support/files.h"
#include "support/scratch_folder.h"

namespace {

bytes pcx_header()
{
    bytes h(128, 0);
    // The first four bytes follow the PCX format: its signature, version 5, run-length encoding
    // and 8 bits per pixel.
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    // Two-byte fields have their low byte first: 0x3F + 0x01 * 256 = 319.
    h[8] = 0x3F;  // xmax 319
    h[9] = 0x01;
    h[10] = 0xC7;  // ymax 199
    h[65] = 1;
    h[66] = 0x40;  // 320 bytes per line
    h[67] = 0x01;
    return h;
}

// Appends `count` pixels of `value` as run records (256, 63 and the rest).
void append_run(bytes& data, int count, uint8_t value)
{
    // A run byte holds its count in the low six bits, and a count of 0 stands for 256. For example
    // 63678 pixels become 248 records of 256, three of 63 and one of 1, written as C1h. A count of
    // 0 appends nothing.
    for (; count >= 256; count -= 256) data.insert(data.end(), {0xC0, value});
    for (; count >= 63; count -= 63) data.insert(data.end(), {0xFF, value});
    if (count > 0) data.insert(data.end(), {uint8_t(0xC0 | count), value});
}

// Header, pixel data, the 0Ch marker and a palette of 8-bit values.
bytes pcx_file(const bytes& data, const bytes& palette)
{
    bytes file = pcx_header();
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(0x0C);
    file.insert(file.end(), palette.begin(), palette.end());
    return file;
}

bytes counting_palette()
{
    bytes p(768);
    // The product wraps at 256, so entry 37 is 259 - 256 = 3. Neighbouring entries differ, which
    // makes a palette read one byte off show up.
    for (int i = 0; i < 768; ++i) p[i] = uint8_t(i * 7);
    return p;
}

// An independent decoder over the whole file: what the image must hold.
bytes reference_image(const bytes& file)
{
    bytes image(64000, 0);
    size_t in = 128;
    size_t out = 0;
    // Nothing marks where the pixels end except the 64000th pixel or the end of the file. A
    // picture with too few pixels therefore runs on into the marker and the palette.
    while (out < 64000 && in < file.size()) {
        const uint8_t b = file[in++];
        if (b < 0xC0) {
            image[out++] = b;
            continue;
        }
        // A run byte at the very end has no value to repeat and gives no pixel.
        if (in >= file.size()) break;
        const uint8_t v = file[in++];
        const int n = (b & 0x3F) == 0 ? 256 : (b & 0x3F);
        // The second condition cuts a run that would pass the end of the image.
        for (int i = 0; i < n && out < 64000; ++i) image[out++] = v;
    }
    return image;
}

// The last 768 bytes over 4, those before the file's start 0.
bytes reference_palette(const bytes& file)
{
    bytes palette(768, 0);
    for (int i = 0; i < 768; ++i) {
        // Signed arithmetic is needed because a file may be shorter than 768 bytes. For 128 bytes,
        // entry 0 would lie at -640 and stays 0, while entry 640 takes the first byte of the file.
        const long at = long(file.size()) - 768 + i;
        if (at >= 0) palette[i] = uint8_t(file[at] >> 2);
    }
    return palette;
}

// The picture must have an image block, so tests check the load result or the pointer before they
// call this.
bytes image_of(const pcx_struct& pic) { return bytes(pic.image, pic.image + 64000); }
bytes palette_of(const pcx_struct& pic) { return bytes(pic.palette, pic.palette + 768); }

// Each test gets its own data folder and an empty picture slot. Tests either load into `pic`
// through the loader directly or fill the global slot with load_pic, and both are released
// afterwards.
class PcxFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.empty());
        platform_config config;
        config.data_dir = dir;
        // The loader is given bare file names, so the data folder has to be set before a test
        // loads anything.
        platform_reset_for_tests(config);
        empty_picture_slot();
    }
    void TearDown() override
    {
        empty_picture_slot();
        release_picture(pic);
        platform_reset_for_tests(platform_config{});
    }
    void write(const char* name, const bytes& content) { write_bytes(scratch / name, content); }
    // Loads `content` as a file through the one loader.
    int16_t load(const bytes& content)
    {
        write("PICTURE.PCX", content);
        // Some tests load several files in a row, so the picture from the call before is released
        // first.
        release_picture(pic);
        return pcx_loader.load("PICTURE.PCX", &pic);
    }

    // `dir` refers into this object, which is therefore declared first. It also outlives TearDown,
    // so the folder is still there during the clean-up.
    const scratch_folder scratch{"pcx"};
    const std::string& dir = scratch.path;
    pcx_struct pic{};
};

TEST_F(PcxFiles, RunCodesAndLiterals)
{
    // The four records and literals make 1 + 63 + 256 + 1 + 1 = 322 pixels. BFh is the highest
    // byte that still counts as a literal, since run bytes begin at C0h.
    bytes data = {0xC1, 0x05, 0xFF, 0x07, 0xC0, 0x09, 0xBF, 0x00};
    append_run(data, 64000 - 322, 0x20);
    const bytes file = pcx_file(data, counting_palette());
    ASSERT_EQ(load(file), 0);

    const bytes image = image_of(pic);
    EXPECT_EQ(image[0], 0x05);                                       // C1h: one pixel
    for (int i = 1; i <= 63; ++i) EXPECT_EQ(image[i], 0x07) << i;    // FFh: 63
    for (int i = 64; i <= 319; ++i) EXPECT_EQ(image[i], 0x09) << i;  // C0h: 256
    EXPECT_EQ(image[320], 0xBF);
    EXPECT_EQ(image[321], 0x00);
    // ASSERT stops at the first wrong pixel, where EXPECT could print tens of thousands of
    // failures.
    for (int i = 322; i < 64000; ++i) ASSERT_EQ(image[i], 0x20) << i;
    EXPECT_EQ(palette_of(pic), reference_palette(file));
    EXPECT_EQ(bytes(pic.header, pic.header + 128), pcx_header());
}

TEST_F(PcxFiles, PaletteTakesTheLastBytesOverFour)
{
    bytes data;
    append_run(data, 64000, 1);
    bytes palette(768, 0);
    // Dividing by 4 turns 8-bit values into the range 0 to 63, rounding down: 255 gives 63, 4
    // gives 1, 3 gives 0 and 128 gives 32. Setting the first and last entries also shows that the
    // palette starts at the right byte.
    palette[0] = 255;
    palette[1] = 4;
    palette[2] = 3;
    palette[767] = 128;
    ASSERT_EQ(load(pcx_file(data, palette)), 0);
    EXPECT_EQ(pic.palette[0], 63);
    EXPECT_EQ(pic.palette[1], 1);
    EXPECT_EQ(pic.palette[2], 0);
    EXPECT_EQ(pic.palette[767], 32);
}

TEST_F(PcxFiles, RunsCrossLinesAndStopAtTheLastPixel)
{
    bytes data;
    append_run(data, 63990, 0x01);
    data.insert(data.end(), {0xFF, 0x11, 0xC5, 0x22});  // 63 copies, cut at 10
    const bytes file = pcx_file(data, counting_palette());
    ASSERT_EQ(load(file), 0);
    const bytes image = image_of(pic);
    EXPECT_EQ(image[63989], 0x01);
    for (int i = 63990; i < 64000; ++i) EXPECT_EQ(image[i], 0x11) << i;
    // The run of 63 would reach pixel 64053. Its last 53 copies are dropped, and the record after
    // it must leave no trace.
    EXPECT_EQ(image, reference_image(file));
    // The palette is found from the end of the file, so the unused pixel record does not shift it.
    EXPECT_EQ(palette_of(pic), reference_palette(file));
}

TEST_F(PcxFiles, RecordSplitAcrossTwoReadChunks)
{
    // The decoder reads 5120 bytes at a time from offset 128: the run byte
    // ends the first chunk and its value starts the second.
    bytes data(5119, 0x01);
    // The run byte lies at file offset 128 + 5119 = 5247, the last of the first chunk, and its
    // value at 5248. The run covers pixels 5119 to 5121, which leaves 64000 - 5122 to fill.
    data.insert(data.end(), {0xC3, 0x22});
    append_run(data, 64000 - 5122, 0x03);
    const bytes file = pcx_file(data, counting_palette());
    ASSERT_EQ(load(file), 0);
    const bytes image = image_of(pic);
    EXPECT_EQ(image[5118], 0x01);
    EXPECT_EQ(image[5119], 0x22);
    EXPECT_EQ(image[5121], 0x22);
    EXPECT_EQ(image[5122], 0x03);
    EXPECT_EQ(image, reference_image(file));
}

TEST_F(PcxFiles, ShortFileDecodesWhatThereIsAndLeavesTheRestBlack)
{
    // Too little pixel data: the marker and palette bytes are read as pixels
    // too, and the rest of the image is 0.
    bytes data = {0xC5, 0x33};
    data.insert(data.end(), 10, 0x01);
    // The palette byte 40h is below C0h, so each one read as a pixel is a literal. The marker
    // becomes pixel 15 and the palette pixels 16 to 783, while as palette entries the same bytes
    // give 40h / 4 = 10h.
    const bytes file = pcx_file(data, bytes(768, 0x40));
    ASSERT_EQ(load(file), 0);
    const bytes image = image_of(pic);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(image[i], 0x33);
    for (int i = 5; i < 15; ++i) EXPECT_EQ(image[i], 0x01);
    EXPECT_EQ(image[15], 0x0C);
    for (int i = 16; i < 16 + 768; ++i) ASSERT_EQ(image[i], 0x40) << i;
    for (int i = 16 + 768; i < 64000; ++i) ASSERT_EQ(image[i], 0) << i;
    EXPECT_EQ(palette_of(pic), bytes(768, 0x10));
}

TEST_F(PcxFiles, FilesShorterThanAPaletteFillItsEnd)
{
    // 128 bytes of header only, and a header with a lone run byte: no
    // pixels; the palette's last bytes come from the file, the rest is 0.
    for (const bytes& file : {pcx_header(), [] {
                                  bytes f = pcx_header();
                                  f.push_back(0xC5);
                                  return f;
                              }()}) {
        ASSERT_EQ(load(file), 0);
        EXPECT_EQ(image_of(pic), bytes(64000, 0));
        const bytes palette = palette_of(pic);
        EXPECT_EQ(palette, reference_palette(file));
        // A file of 128 bytes leaves 640 palette entries at 0, and one of 129 bytes leaves 639.
        EXPECT_EQ(bytes(palette.begin(), palette.end() - long(file.size())), bytes(768 - file.size(), 0));
        // The first entry after the zeros comes from the first header byte, 10, which gives 2.
        EXPECT_EQ(palette[768 - file.size()], 10 >> 2);
    }
}

TEST_F(PcxFiles, EmptyFile)
{
    // Even a file without a header loads with result 0; image, palette and header are then all
    // zero.
    ASSERT_EQ(load({}), 0);
    EXPECT_EQ(image_of(pic), bytes(64000, 0));
    EXPECT_EQ(palette_of(pic), bytes(768, 0));
    EXPECT_EQ(bytes(pic.header, pic.header + 128), bytes(128, 0));
}

TEST_F(PcxFiles, RandomBytesOfAnySizeStayInBounds)
{
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 rng(1994);
    // Around the header, the palette and the 5120-byte read chunks.
    const size_t sizes[] = {1, 127, 129, 700, 767, 768, 769, 896, 5248, 5249, 10368, 70000, 200000};
    // 5248 bytes are the header and exactly one chunk, 5249 leave a single byte for the second
    // chunk, and 10368 are the header and two full chunks.
    for (size_t size : sizes) {
        bytes file(size);
        for (uint8_t& b : file) b = uint8_t(rng());
        ASSERT_EQ(load(file), 0) << size;
        EXPECT_EQ(image_of(pic), reference_image(file)) << size;
        EXPECT_EQ(palette_of(pic), reference_palette(file)) << size;
    }
}

TEST_F(PcxFiles, DirectoryReadsAsNothing)
{
    std::filesystem::create_directory(std::filesystem::path(dir) / "FOLDER.PCX");
    const int16_t result = pcx_loader.load("FOLDER.PCX", &pic);
    // Platforms differ in whether a folder can be opened as a file. Either outcome is accepted: an
    // open that reads nothing, or a failed load that allocates no image.
    if (result == 0) {
        EXPECT_EQ(image_of(pic), bytes(64000, 0));
        EXPECT_EQ(palette_of(pic), bytes(768, 0));
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_EQ(pic.image, nullptr);
    }
    // The warning is captured only to keep it out of the test's output; its text is not checked
    // here.
    testing::internal::CaptureStderr();
    load_pic("FOLDER.PCX");
    testing::internal::GetCapturedStderr();
    ASSERT_NE(pcxbuf.image, nullptr);
    EXPECT_EQ(image_of(pcxbuf), bytes(64000, 0));
}

TEST_F(PcxFiles, MissingFileLeavesTheRecordUnchanged)
{
    // These marks would be overwritten if the loader touched the record before it knew that the
    // file can be opened.
    pic.header[5] = 0x5A;
    pic.palette[9] = 0x21;
    EXPECT_EQ(pcx_loader.load("ABSENT.PCX", &pic), -1);
    EXPECT_EQ(pic.image, nullptr);
    EXPECT_EQ(pic.header[5], 0x5A);
    EXPECT_EQ(pic.palette[9], 0x21);
}

TEST_F(PcxFiles, SlotRefillReplacesImageAndPalette)
{
    bytes first;
    append_run(first, 64000, 0x2A);
    // The palettes differ as well as the images: 80h becomes 20h and FCh becomes 3Fh, so a palette
    // left over from the first picture would be noticed.
    write("FIRST.PCX", pcx_file(first, bytes(768, 0x80)));
    bytes second;
    append_run(second, 64000, 0x15);
    write("SECOND.PCX", pcx_file(second, bytes(768, 0xFC)));

    load_pic("FIRST.PCX");
    ASSERT_NE(pcxbuf.image, nullptr);
    EXPECT_EQ(image_of(pcxbuf), bytes(64000, 0x2A));
    EXPECT_EQ(palette_of(pcxbuf), bytes(768, 0x20));
    load_pic("SECOND.PCX");
    EXPECT_EQ(image_of(pcxbuf), bytes(64000, 0x15));
    EXPECT_EQ(palette_of(pcxbuf), bytes(768, 0x3F));
}

TEST_F(PcxFiles, MissingFileGivesABlackPictureWithThePaletteKept)
{
    bytes data;
    append_run(data, 64000, 0x2A);
    write("FIRST.PCX", pcx_file(data, counting_palette()));
    load_pic("FIRST.PCX");
    // This palette is not uniform, so clearing or shifting it during the failed load would show in
    // the comparison below.
    const bytes palette = palette_of(pcxbuf);

    testing::internal::CaptureStderr();
    load_pic("ABSENT.PCX");
    const std::string warning = testing::internal::GetCapturedStderr();
    ASSERT_NE(pcxbuf.image, nullptr);
    EXPECT_EQ(image_of(pcxbuf), bytes(64000, 0));
    EXPECT_EQ(palette_of(pcxbuf), palette);
    EXPECT_NE(warning.find(data_file_path("ABSENT.PCX")), std::string::npos) << warning;
    // One newline means one warning line, which the check above requires to hold the full path and
    // not just the file name.
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;

    // The next load releases the black block like any other.
    load_pic("FIRST.PCX");
    EXPECT_EQ(image_of(pcxbuf), bytes(64000, 0x2A));
}

// Draws a transparent-run stream over `background` (zero pixels skipped).
bytes draw_stream(const uint8_t* stream, int32_t size, bytes background)
{
    int32_t in = 0;
    size_t out = 0;
    while (in < size) {
        const uint8_t code = stream[in++];
        // A code from 80h up skips code - 80h pixels and is followed by a single 0 byte. A lower
        // code is a count, followed by that many pixels to copy. FFh thus skips 127 pixels, and
        // 7Fh copies 127.
        if (code >= 0x80) {
            out += code - 0x80u;
            EXPECT_EQ(stream[in], 0);
            ++in;
        } else {
            // at() throws when a stream would write past the picture, so a bad record ends the
            // test instead of damaging memory.
            for (int i = 0; i < code; ++i) background.at(out++) = stream[in++];
        }
    }
    // Skipped pixels count as well, so a complete stream ends exactly at the last pixel.
    EXPECT_EQ(out, 64000u);
    return background;
}

TEST(PcxCompress, StreamSizesOfTheExtremePictures)
{
    // 503 * 127 + 119 = 64000, so both uniform pictures need 504 records. Skips take 2 bytes each,
    // 1008 in all; copies take one code byte each plus the pixels, 504 + 64000 = 64504. When zeros
    // and ones alternate, each pixel is a record of two bytes, so the stream is twice the size of
    // the picture.
    struct {
        const char* what;
        uint8_t (*pixel)(int);
        int32_t size;
    } cases[] = {
        {"all zero: 503 skips of 127 and one of 119", [](int) -> uint8_t { return 0; }, 1008},
        {"no zero: 503 copies of 127 and one of 119", [](int) -> uint8_t { return 5; }, 64504},
        {"alternating: two bytes a pixel", [](int i) -> uint8_t { return uint8_t(i & 1); }, 128000},
    };
    for (const auto& c : cases) {
        pcx_struct pic{};
        pic.image = new uint8_t[64000];
        for (int i = 0; i < 64000; ++i) pic.image[i] = c.pixel(i);
        EXPECT_EQ(pcx_loader.compress(&pic), c.size) << c.what;
        EXPECT_EQ(pic.compressed_size, c.size) << c.what;
        ASSERT_NE(pic.compressed, nullptr);
        EXPECT_EQ(draw_stream(pic.compressed, pic.compressed_size, bytes(64000, 0)), image_of(pic)) << c.what;
        release_picture(pic);
    }
}

TEST(PcxCompress, RecordLayout)
{
    pcx_struct pic{};
    // The empty parentheses set the block to zero; without them its content would be undefined.
    pic.image = new uint8_t[64000]();
    ASSERT_EQ(pcx_loader.compress(&pic), 1008);
    EXPECT_EQ(pic.compressed[0], 0x80 + 127);
    EXPECT_EQ(pic.compressed[1], 0);
    // The 503 full skips take 2 bytes each, so the last record begins at 1006.
    EXPECT_EQ(pic.compressed[1006], 0x80 + 119);
    EXPECT_EQ(pic.compressed[1007], 0);

    std::memset(pic.image, 9, 64000);
    ASSERT_EQ(pcx_loader.compress(&pic), 64504);  // replaces the earlier stream
    EXPECT_EQ(pic.compressed[0], 127);
    // A full copy record is 128 bytes, its code and 127 pixels, so the second code is at 128 and
    // the last at 503 * 128 = 64384. Its 119 pixels end at 64503.
    EXPECT_EQ(pic.compressed[128], 127);
    EXPECT_EQ(pic.compressed[503 * 128], 119);
    EXPECT_EQ(pic.compressed[64503], 9);
    release_picture(pic);
}

TEST(PcxCompress, MixedPictureKeepsTheBackgroundUnderZeros)
{
    std::mt19937 rng(7);
    pcx_struct pic{};
    pic.image = new uint8_t[64000];
    for (int i = 0; i < 64000;) {
        // Lengths run from 1 to 300, so many runs exceed 127 pixels and have to be split into
        // several records.
        const int length = int(rng() % 300) + 1;
        const bool zero = rng() % 2 == 0;
        for (int k = 0; k < length && i < 64000; ++k, ++i) pic.image[i] = zero ? 0 : uint8_t(rng() % 255 + 1);
    }
    ASSERT_GT(pcx_loader.compress(&pic), 0);
    bytes background(64000);
    // The remainder by 251 does not repeat from one 320-pixel line to the next, so a skip of the
    // wrong length would let the wrong background show through.
    for (int i = 0; i < 64000; ++i) background[i] = uint8_t(i % 251);
    const bytes drawn = draw_stream(pic.compressed, pic.compressed_size, background);
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(drawn[i], pic.image[i] != 0 ? pic.image[i] : background[i]) << i;
    release_picture(pic);
}

TEST(PcxStartOfRun, FourZerosEndingBeforeTheLastPixel)
{
    bytes frame(64000, 1);
    // The zeros at the end fill pixels 63990 to 63999. From 63995 the four pixels end at 63998,
    // which counts; from 63996 they would need the last pixel, 63999, and the answer is 0.
    for (int i = 63990; i < 64000; ++i) frame[i] = 0;
    frame[100] = frame[101] = frame[102] = frame[103] = 0;
    frame[200] = frame[201] = frame[202] = 0;
    EXPECT_EQ(pcx_loader.start_of_run(frame.data(), 100), 1);
    EXPECT_EQ(pcx_loader.start_of_run(frame.data(), 99), 0);   // pixel itself not 0
    EXPECT_EQ(pcx_loader.start_of_run(frame.data(), 200), 0);  // only three zeros
    EXPECT_EQ(pcx_loader.start_of_run(frame.data(), 63995), 1);
    EXPECT_EQ(pcx_loader.start_of_run(frame.data(), 63996), 0);
    EXPECT_EQ(pcx_loader.start_of_run(frame.data(), 63999), 0);
    // Positions just past the end and before the start give 0 too.
    EXPECT_EQ(pcx_loader.start_of_run(frame.data(), 64000), 0);
    EXPECT_EQ(pcx_loader.start_of_run(frame.data(), -1), 0);
}

}  // namespace
