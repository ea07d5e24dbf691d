/*
 * Loads the pictures built into the program by file name. PNG icons go through DecodePng, and the
 * palette goes through DecodeJpeg. Every function throws Exception when its file is not built in
 * or cannot be decoded.
 */
#include "ui/pictures.h"

#include <string>

#include "ui/framework/exception.h"
#include "ui/jpeg_picture.h"
#include "ui/picture_files.h"

namespace colvexa::ui {

namespace {

TPicture LoadIcon(const char* name) {
    const PictureBytes file = PictureFile(name);
    TPicture picture;
    // The picture stays empty when the file is absent, so a missing file and an undecodable one
    // reach the same exception.
    if (file.data != nullptr) {
        picture = DecodePng(file.data, file.size);
    }
    if (picture.Empty()) {
        throw Exception(std::string("The picture ") + name + " is missing");
    }
    return picture;
}

}  // namespace

TPicture EmblemPicture() {
    return LoadIcon("emblem16.png");
}
TPicture AboutPicture() {
    return LoadIcon("about16.png");
}
TPicture ClosePicture() {
    return LoadIcon("close16.png");
}
TPicture TickPicture() {
    return LoadIcon("tick24.png");
}
TPicture ApplicationPicture() {
    return LoadIcon("icon48.png");
}

TPicture PalettePicture() {
    const PictureBytes file = PictureFile("palette.jpg");
    // Only a missing file is checked here; a file that cannot be decoded throws from DecodeJpeg
    // with its own message.
    if (file.data == nullptr) {
        throw Exception("The palette picture is missing");
    }
    return DecodeJpeg(file.data, file.size);
}

}  // namespace colvexa::ui
