/*
 * Decodes a JPEG held in memory with libjpeg into an opaque picture. libjpeg's fatal errors are
 * turned into a longjmp back into DecodeInto, which then reports false, and DecodeJpeg turns that
 * into an Exception. The caller creates the picture and the row buffer, so no object with a
 * destructor lives in the frame that setjmp marks.
 */
#include "ui/jpeg_picture.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "ui/framework/exception.h"

namespace colvexa::ui {

namespace {

// base comes first, so the err pointer that libjpeg holds, which points at base, can be cast back
// to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf escape;
};

// libjpeg's own handler exits the process; come back to DecodeInto instead.
[[noreturn]] void EscapeOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

// No C++ object with a destructor lives between setjmp and longjmp here.
bool DecodeInto(const unsigned char* data, unsigned long size, TPicture* picture,
                std::vector<unsigned char>* row) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    // The error handler is installed before jpeg_create_decompress, so a failure there also jumps
    // back instead of exiting.
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = EscapeOnError;
    // setjmp returns 0 on the way in and nonzero after EscapeOnError jumps; the decoder's memory
    // is then released before reporting failure.
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Asks for three samples per pixel, which the row buffer and the loop below rely on.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *picture =
        TPicture(static_cast<int>(info.output_width), static_cast<int>(info.output_height), false);
    row->resize(static_cast<std::size_t>(info.output_width) * 3);
    while (info.output_scanline < info.output_height) {
        // output_scanline is the index of the next line to be read, so it is also the picture row
        // being filled.
        std::uint32_t* out = picture->Row(static_cast<int>(info.output_scanline));
        JSAMPROW samples = row->data();
        jpeg_read_scanlines(&info, &samples, 1);
        for (JDIMENSION x = 0; x < info.output_width; ++x) {
            const unsigned char* rgb = samples + 3 * x;
            // The alpha is set to FF because the picture is opaque, so the colour channels need no
            // premultiplying.
            out[x] =
                0xFF000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

TPicture DecodeJpeg(const unsigned char* data, std::size_t size) {
    TPicture picture;
    std::vector<unsigned char> row;
    if (!DecodeInto(data, static_cast<unsigned long>(size), &picture, &row)) {
        throw Exception("The palette picture is not a readable JPEG image");
    }
    return picture;
}

}  // namespace colvexa::ui
