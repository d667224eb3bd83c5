/*
 * Turns a page of palette attributes into an RGB picture, and encodes an RGB picture as PNG bytes
 * in memory through libpng, optionally writing them to a file. render_page converts each palette
 * entry's six-bit levels to display levels once, then maps every pixel through that small table.
 * encode_png checks the size and builds row pointers into the picture's own buffer, and
 * encode_into drives libpng with a callback that appends to a vector. An empty byte vector means
 * failure, and write_png relies on that.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <fstream>

namespace platform {

RgbImage render_page(const PageImage& page) {
    std::array<std::array<uint8_t, 3>, attribute_count> colours{};
    for (size_t entry = 0; entry < colours.size(); ++entry) {
        Levels levels = levels_of(page.palette[entry]);
        colours[entry] = {display_level(levels.red), display_level(levels.green), display_level(levels.blue)};
    }
    RgbImage image{page_width_px, page_height_px, {}};
    image.rgb.resize(page.pixels.size() * 3);
    uint8_t* out = image.rgb.data();
    for (uint8_t pixel : page.pixels) {
        // Only the low four bits choose an entry, so an attribute above 15 wraps (17 shows entry
        // 1) instead of reading past the table.
        const auto& colour = colours[pixel & 15];
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
        out += 3;
    }
    return image;
}

namespace {

// A throw must not cross libpng's C frames, so a failed append becomes png_error, which long-jumps
// back to encode_into's setjmp.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        stored = false;
    }
    if (!stored) png_error(png, "out of memory");
}

// Output goes to memory, so a flush has nothing to do.
void flush_nothing(png_structp) {}

// libpng reports failures by a long jump; everything it could leave behind is owned
// outside this function, so the jump skips no destructor.
bool encode_into(const RgbImage& image, std::vector<uint8_t>* out, std::vector<png_bytep>* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Any later libpng failure returns here; it must be armed before the first call that can fail,
    // and it frees both structs.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, append_bytes, flush_nothing);
    // Pages are large flat areas: the fastest compression already packs them well.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows->data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<uint8_t> encode_png(const RgbImage& image) {
    // A 640 by 480 picture needs exactly 921600 bytes; any other size is refused.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3)
        return {};
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (size_t row = 0; row < rows.size(); ++row)
        rows[row] = const_cast<png_bytep>(image.rgb.data() + row * static_cast<size_t>(image.width) * 3);
    std::vector<uint8_t> out;
    if (!encode_into(image, &out, &rows)) return {};
    return out;
}

bool write_png(const std::string& path, const RgbImage& image) {
    std::vector<uint8_t> bytes = encode_png(image);
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // The stream's state after close reports a failed write or close.
    return static_cast<bool>(file);
}

}  // namespace platform
