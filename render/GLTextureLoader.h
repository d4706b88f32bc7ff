// Loads uncompressed true-colour TGA files (24 or 32 bits) from a directory
// prefix into OpenGL textures with a full mipmap chain and repeat wrap. The
// new texture goes to the caller (the TextureManager owns it). Registers itself
// with the registry, which owns the loader. Needs a current GL context.
#pragma once

#include "render/TextureLoader.h"

#include <GL/gl.h>

#include <string>
#include <vector>

class GLTextureLoader : public TextureLoader {
public:
    GLTextureLoader();
    ~GLTextureLoader() override;

    Texture* loadTexture(std::string name) override;
    void setPath(std::string value) override { path = std::move(value); }
    const std::string& getPath() const { return path; }

    // The checks of a file in the order they run; each refusal writes its own
    // debug-log line. A refused file leaves the image without pixels.
    enum ReadResult {
        READ_OK,
        NOT_OPENED,
        HEADER_UNREAD,
        UNKNOWN_TYPE,
        INFO_UNREAD,
        INVALID_INFO,
        NO_MEMORY,
        DATA_UNREAD,
    };
    struct Image {
        int width = 0;
        int height = 0;
        int bpp = 0;
        std::vector<unsigned char> pixels; // RGB(A), rows in file order
    };
    // Reads and checks a TGA file and swaps its pixels to RGB(A); no GL needed.
    static ReadResult readImage(const std::string& fileName, Image* image);

private:
    static GLuint upload(const Image& image);

    std::string path;
};
