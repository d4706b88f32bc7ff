// Test helper (not part of the game): pictures of one terrain piece as the
// game draws it (the renderer's GL state, the scene's one light, a
// perspective camera from an eye towards a target, one of the three render
// modes), read back from the back buffer of a GLTestContext's window as RGB
// bytes, origin bottom left. The crack picture also paints the back sides of
// the faces in a colour that no texture or light of the game makes, so any
// pixel of it is a place where the surface lets its inside show.
#pragma once

#include "core/Vector3d.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GLTestContext;
class csgObject;

struct TerrainCamera {
    Vector3d eye;
    Vector3d target;
};

class TerrainPicture {
public:
    // Pure magenta: nothing of the terrain's textures under the game's light,
    // nor the renderer's clear colour.
    static const uint8_t CRACK_RGB[3];

    explicit TerrainPicture(const GLTestContext& gl);

    std::vector<uint8_t> take(const std::vector<csgObject*>& pieces, const TerrainCamera& camera,
                              int mode = 0) const;
    std::vector<uint8_t> takeCracks(const std::vector<csgObject*>& pieces, const TerrainCamera& camera) const;
    size_t crackPixels(const std::vector<uint8_t>& rgb) const;
    // Whether the ray through the centre of pixel (x, y) passes within
    // radius of centre in front of the eye: the pixel lies in the sphere's
    // projection.
    bool seesSphere(const TerrainCamera& camera, int x, int y, const Vector3d& centre, double radius) const;
    // Writes a picture as a binary PPM, for looking at a failure.
    bool save(const std::vector<uint8_t>& rgb, const std::string& path) const;

    int width() const { return w; }
    int height() const { return h; }

private:
    void setUpView(const TerrainCamera& camera) const;
    std::vector<uint8_t> readBack() const;

    int w;
    int h;
};
