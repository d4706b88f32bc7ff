// A loaded image, made only by a TextureLoader and owned by the
// TextureManager; everyone else holds borrowed pointers. bind() also applies
// the renderer's current filter settings to the texture it binds.
#pragma once

#include <string>

class Texture {
public:
    virtual ~Texture() = default;
    virtual void setName(std::string value) { name = std::move(value); }
    virtual void setWidth(int value) { width = value; }
    virtual void setHeight(int value) { height = value; }
    virtual void setBpp(int value) { bpp = value; }
    virtual void setFormat(int value) { format = value; }
    virtual std::string getName() { return name; }
    virtual int getWidth() { return width; }
    virtual int getHeight() { return height; }
    virtual int getBpp() { return bpp; }
    virtual int getFormat() { return format; }
    virtual bool bind() = 0;

protected:
    std::string name;
    int width = 0;
    int height = 0;
    int bpp = 0;
    int format = 0;
};
