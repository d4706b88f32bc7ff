// A texture held by OpenGL under the name id. Made by GLTextureLoader and owned
// by the TextureManager; the GL name is deleted with the object. bind() makes
// it current and applies the renderer's filter settings to it.
#pragma once

#include "render/Texture.h"

#include <GL/gl.h>

class GLTexture : public Texture {
public:
    explicit GLTexture(std::string name);
    ~GLTexture() override;
    GLTexture(const GLTexture&) = delete;
    GLTexture& operator=(const GLTexture&) = delete;

    void setId(GLuint value) { id = value; }
    GLuint getId() const { return id; }
    bool bind() override;

private:
    GLuint id = 0;
};
