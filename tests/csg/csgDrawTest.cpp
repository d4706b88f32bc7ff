// Drawing the terrain in its three modes, offscreen under a real GL context.
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"
#include "platform/Win32Api.h"
#include "render/GLRenderer.h"
#include "support/CsgFixtures.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

namespace {
class csgDraw : public ::testing::Test {
protected:
    void SetUp() override {
        gl = std::make_unique<GLTestContext>(160, 120);
        ASSERT_TRUE(gl->ok()) << "no GL context: run the tests under xvfb-run";
    }
    void TearDown() override { gl.reset(); }

    std::unique_ptr<csgObject> solid(const std::string& name, const std::string& text) {
        auto object = std::make_unique<csgObject>();
        EXPECT_TRUE(object->load(writeCsg(dir.path(), name, text)));
        return object;
    }
    // The solid seen from above and in front, drawn in one mode.
    std::vector<unsigned char> picture(csgObject& s, int mode) {
        gl->renderer()->renderMode = mode;
        glViewport(0, 0, 160, 120);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -1.5, 1.5, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(30, 1, 0, 0);
        glRotatef(-35, 0, 1, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        s.render();
        glFinish();
        std::vector<unsigned char> pixels(160 * 120 * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 160, 120, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    CsgTestRegistry registry;
    std::unique_ptr<GLTestContext> gl;
    TempDir dir;
};

size_t differingPixels(const std::vector<unsigned char>& p, const std::vector<unsigned char>& q) {
    size_t count = 0;
    for (size_t i = 0; i < p.size(); i += 4)
        if (std::memcmp(&p[i], &q[i], 3) != 0)
            ++count;
    return count;
}
} // namespace

// A cube cut once, its arrays first built by the cut; and a slab whose arrays
// were built before two cuts, so that they were moved in place, their start
// with them, and their buffers filled again from there.
TEST_F(csgDraw, TheThreeModesDrawTheSameCrater) {
    const auto empty = [&] {
        csgObject nothing;
        return picture(nothing, 0);
    }();
    const std::string cubeText = csgBoxText(Vector3d(-1, -1, -1), Vector3d(1, 1, 1));
    const std::string slabText =
        csgSlabText(-1.5, -1.5, 1.5, 1.5, 12, -1.0, [](double x, double z) { return 0.1 * x * z; });
    const struct {
        const std::string& text;
        bool builtBefore;
        std::vector<Vector3d> craters;
    } cases[] = {{cubeText, false, {Vector3d(0.2, 1, 0.1)}},
                 {slabText, true, {Vector3d(0.4, 0.1, 0.3), Vector3d(-0.5, 0.0, -0.2)}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.builtBefore);
        auto cut = solid("cut", c.text);
        auto whole = solid("whole", c.text);
        ASSERT_TRUE(cut->hasBufferSupport());
        if (c.builtBefore)
            cut->buildArrays();
        whole->buildArrays();
        for (const Vector3d& at : c.craters) {
            auto sphere = solid("sphere", csgSphereText(at, 0.8, 5));
            cut->subtract(sphere.get()); // builds the arrays and buffers itself
        }
        const auto immediate = picture(*cut, 0);
        EXPECT_GT(differingPixels(immediate, empty), 160u * 120u / 8); // the solid covers the view
        EXPECT_EQ(differingPixels(immediate, picture(*cut, 1)), 0u);
        EXPECT_EQ(differingPixels(immediate, picture(*cut, 2)), 0u);
        // The crater shows: the same solid without it draws differently.
        EXPECT_GT(differingPixels(immediate, picture(*whole, 1)), 100u);
        // A mode the terrain does not know draws nothing.
        EXPECT_EQ(differingPixels(picture(*cut, 3), empty), 0u);
    }
}

namespace {
// The first count doubles of the buffer the last draw took the given array
// from, read back from GL.
std::vector<double> drawnFrom(GLenum binding, size_t count) {
    using BindBuffer = void (*)(GLenum, GLuint);
    using MapBuffer = void* (*)(GLenum, GLenum);
    using UnmapBuffer = GLboolean (*)(GLenum);
    const auto bind = reinterpret_cast<BindBuffer>(wglGetProcAddress("glBindBufferARB"));
    const auto map = reinterpret_cast<MapBuffer>(wglGetProcAddress("glMapBufferARB"));
    const auto unmap = reinterpret_cast<UnmapBuffer>(wglGetProcAddress("glUnmapBufferARB"));
    GLint name = 0;
    glGetIntegerv(binding, &name);
    if (!bind || !map || !unmap || name == 0)
        return {};
    bind(GL_ARRAY_BUFFER_ARB, static_cast<GLuint>(name));
    const auto* data = static_cast<const double*>(map(GL_ARRAY_BUFFER_ARB, GL_READ_ONLY_ARB));
    std::vector<double> contents;
    if (data)
        contents.assign(data, data + count);
    unmap(GL_ARRAY_BUFFER_ARB);
    bind(GL_ARRAY_BUFFER_ARB, 0);
    return contents;
}
} // namespace

// Buffers made before the craters, filled by each cut from the first record
// it changed on and made anew when the corners outgrow their room, or filled
// whole at every cut: after every crater they hold what the arrays hold. The
// craters fall at the front of the faces' order, at its end, in the middle,
// and one takes out so much that the corners first shrink and then outgrow
// the room.
TEST_F(csgDraw, AfterEveryCraterTheBuffersHoldTheArrays) {
    const std::string slabText =
        csgSlabText(-1.5, -1.5, 1.5, 1.5, 24, -1.0, [](double x, double z) { return 0.1 * x * z; });
    const struct {
        Vector3d at;
        double radius;
    } craters[] = {{{1.3, 0.2, 1.3}, 0.3},  {{-1.3, 0.2, -1.3}, 0.3}, {{0.1, 0.0, 0.2}, 0.3},
                   {{0.0, -0.3, 0.0}, 1.4}, {{-0.6, 0.0, 1.0}, 0.3},  {{1.0, 0.1, -0.9}, 0.3}};
    for (csgObject::BufferFill fill :
         {csgObject::BufferFill::CHANGED_RECORDS, csgObject::BufferFill::WHOLE}) {
        SCOPED_TRACE(fill == csgObject::BufferFill::WHOLE ? "whole" : "changed records");
        auto slab = solid("slab", slabText);
        ASSERT_TRUE(slab->hasBufferSupport());
        slab->setBufferFill(fill);
        slab->buildArrays();
        for (const auto& crater : craters) {
            SCOPED_TRACE(crater.at.x);
            auto sphere = solid("sphere", csgSphereText(crater.at, crater.radius, 5));
            slab->subtract(sphere.get());
            picture(*slab, 2);
            const size_t n = slab->getArrayCorners();
            ASSERT_GT(n, 0u);
            EXPECT_TRUE(drawnFrom(GL_VERTEX_ARRAY_BUFFER_BINDING_ARB, 3 * n) ==
                        std::vector<double>(slab->getPositionArray(), slab->getPositionArray() + 3 * n));
            EXPECT_TRUE(drawnFrom(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING_ARB, 2 * n) ==
                        std::vector<double>(slab->getTexCoordArray(), slab->getTexCoordArray() + 2 * n));
            EXPECT_TRUE(drawnFrom(GL_NORMAL_ARRAY_BUFFER_BINDING_ARB, 3 * n) ==
                        std::vector<double>(slab->getNormalArray(), slab->getNormalArray() + 3 * n));
        }
    }
}

TEST_F(csgDraw, TheArraysFollowTheFacesGroupByGroup) {
    auto slab =
        solid("slab", csgSlabText(0, 0, 3, 3, 3, -1.0, [](double x, double z) { return 0.1 * x * z; }));
    slab->buildArrays();
    ASSERT_EQ(slab->getArrayCorners(), 3 * slab->getNumFaces());
    size_t corner = 0;
    for (unsigned g = 0; g < slab->getNumGroups(); ++g)
        for (const csgPolygon* f : *slab->getGroup(static_cast<int>(g))) {
            const csgVertex* corners[3] = {f->getA(), f->getB(), f->getC()};
            const Vector2d uvs[3] = {f->getUvA(), f->getUvB(), f->getUvC()};
            for (int k = 0; k < 3; ++k, ++corner) {
                const double* p = slab->getPositionArray() + 3 * corner;
                const double* n = slab->getNormalArray() + 3 * corner;
                const double* t = slab->getTexCoordArray() + 2 * corner;
                EXPECT_TRUE(Vector3d(p[0], p[1], p[2]) == corners[k]->position);
                EXPECT_TRUE(Vector3d(n[0], n[1], n[2]) == f->getCornerNormal(k));
                EXPECT_TRUE(Vector2d(t[0], t[1]) == uvs[k]);
            }
        }
    csgObject empty;
    empty.buildArrays();
    EXPECT_EQ(empty.getArrayCorners(), 0u);
}

TEST_F(csgDraw, ExtensionNamesMustStandAsWholeWords) {
    csgObject s;
    std::istringstream words(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    std::vector<std::string> names;
    for (std::string w; words >> w;)
        names.push_back(w);
    ASSERT_GE(names.size(), 2u);
    EXPECT_TRUE(s.isExtensionSupported(names.front().c_str()));
    EXPECT_TRUE(s.isExtensionSupported(names.back().c_str()));
    EXPECT_TRUE(s.isExtensionSupported(names[names.size() / 2].c_str()));
    const std::string longest = names.front();
    EXPECT_FALSE(s.isExtensionSupported(longest.substr(0, longest.size() - 1).c_str())); // letters missing
    EXPECT_FALSE(s.isExtensionSupported(longest.substr(3).c_str()));                     // glued to a prefix
    EXPECT_FALSE(s.isExtensionSupported(""));
    EXPECT_FALSE(s.isExtensionSupported((names[0] + " " + names[1]).c_str()));
    EXPECT_FALSE(s.isExtensionSupported("GL_no_such_extension"));
}

TEST_F(csgDraw, WithoutAContextNothingIsSupportedAndNothingIsCalled) {
    auto slab = solid("slab", csgSlabText(0, 0, 2, 2, 2, -1.0, [](double, double) { return 0.0; }));
    slab->buildArrays();
    gl.reset(); // the window and its context are gone, as at program end
    EXPECT_FALSE(slab->isExtensionSupported("GL_ARB_vertex_buffer_object"));
    csgObject late;
    EXPECT_FALSE(late.hasBufferSupport());
    slab->buildArrays(); // client arrays only
    EXPECT_EQ(slab->getArrayCorners(), 3 * slab->getNumFaces());
    slab->render();
    slab.reset(); // releases its buffers without GL
}
