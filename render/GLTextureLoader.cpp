#include "render/GLTextureLoader.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "render/GLTexture.h"

#include <GL/glu.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

// Bytes 0..11 of every file we accept: no image id, no colour map, type 2
// (uncompressed true colour), zero colour-map fields, origin (0, 0).
const unsigned char TGA_TEMPLATE[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

GLTextureLoader::ReadResult refuse(GLTextureLoader::ReadResult result, const char* fileName) {
    switch (result) {
    case GLTextureLoader::NOT_OPENED:
        debugLog(" GLTextureLoader: Could not open texture file '%s' \n", fileName);
        break;
    case GLTextureLoader::HEADER_UNREAD:
        debugLog(" GLTextureLoader: Could read texture file '%s' \n", fileName);
        break;
    case GLTextureLoader::UNKNOWN_TYPE:
        debugLog(" GLTextureLoader: unknown file type of '%s' \n", fileName);
        break;
    case GLTextureLoader::INFO_UNREAD:
        debugLog(" GLTextureLoader: not able to read Header '%s' \n", fileName);
        break;
    case GLTextureLoader::INVALID_INFO:
        debugLog("GLTextureLoader : Invalid texture information \n");
        break;
    case GLTextureLoader::NO_MEMORY:
        debugLog("GLTextureLoader : Could not Alloc Memory for Texture \n");
        break;
    case GLTextureLoader::DATA_UNREAD:
        debugLog("GLTextureLoader : Could not read Texturedata \n");
        break;
    case GLTextureLoader::READ_OK:
        break;
    }
    return result;
}

// What the file holds after the current position; 0 when it cannot be told.
uint64_t bytesLeft(FILE* file) {
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here)
        return 0;
    return static_cast<uint64_t>(end - here);
}

void swapRedAndBlue(std::vector<unsigned char>& pixels, int bytesPerPixel) {
    for (size_t i = 0; i + 2 < pixels.size(); i += bytesPerPixel)
        std::swap(pixels[i], pixels[i + 2]);
}

} // namespace

GLTextureLoader::GLTextureLoader() {
    g_moduleManager->setTextureLoader(this);
    debugLog("GLTextureLoader Konstruktor\n");
}

GLTextureLoader::~GLTextureLoader() {
    debugLog("GLTextureLoader Destruktor\n");
}

GLTextureLoader::ReadResult GLTextureLoader::readImage(const std::string& fileName, Image* image) {
    const char* shownName = fileName.c_str();
    File file(std::fopen(shownName, "rb"));
    if (!file)
        return refuse(NOT_OPENED, shownName);
    unsigned char header[12];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header)
        return refuse(HEADER_UNREAD, shownName);
    if (std::memcmp(header, TGA_TEMPLATE, sizeof header) != 0)
        return refuse(UNKNOWN_TYPE, shownName);
    unsigned char info[6];
    if (std::fread(info, 1, sizeof info, file.get()) != sizeof info)
        return refuse(INFO_UNREAD, shownName);
    const int width = info[0] | (info[1] << 8);
    const int height = info[2] | (info[3] << 8);
    const int bpp = info[4];
    if (width <= 0 || height <= 0 || (bpp != 24 && bpp != 32))
        return refuse(INVALID_INFO, shownName);

    // 65535 x 65535 x 4 does not fit 32 bits. A header may claim any size, so
    // the claim is held against the file before a byte is allocated: a file
    // that promises more than it has is refused like a short read.
    const uint64_t size = uint64_t(width) * uint64_t(height) * uint64_t(bpp / 8);
    if (size > bytesLeft(file.get()))
        return refuse(DATA_UNREAD, shownName);
    std::vector<unsigned char> pixels;
    try {
        if (size > std::numeric_limits<size_t>::max())
            throw std::bad_alloc();
        pixels.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return refuse(NO_MEMORY, shownName);
    }
    if (std::fread(pixels.data(), 1, pixels.size(), file.get()) != pixels.size())
        return refuse(DATA_UNREAD, shownName);
    file.reset();

    swapRedAndBlue(pixels, bpp / 8);
    image->width = width;
    image->height = height;
    image->bpp = bpp;
    image->pixels = std::move(pixels);
    return READ_OK;
}

GLuint GLTextureLoader::upload(const Image& image) {
    const GLenum format = image.bpp == 32 ? GL_RGBA : GL_RGB;
    const GLint components = image.bpp / 8;
    // Our rows are packed tightly; with GL's default 4-byte alignment a row
    // whose length is not a multiple of 4 would be skewed and over-read.
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, components, image.width, image.height, 0, format, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The filters come later, from the renderer's flags at the first bind.
    gluBuild2DMipmaps(GL_TEXTURE_2D, format, image.width, image.height, format, GL_UNSIGNED_BYTE,
                      image.pixels.data());

    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    return id;
}

Texture* GLTextureLoader::loadTexture(std::string name) {
    const std::string fileName = path + name + ".tga";
    debugLog(" loading Texture: '%s' \n", fileName.c_str());
    Image image;
    if (readImage(fileName, &image) != READ_OK)
        return nullptr;
    GLTexture* texture = new GLTexture(name);
    texture->setId(upload(image));
    texture->setWidth(image.width);
    texture->setHeight(image.height);
    texture->setBpp(image.bpp);
    texture->setFormat(image.bpp == 32 ? GL_RGBA : GL_RGB);
    return texture;
}
