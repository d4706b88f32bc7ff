#include "tools/ModelBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

// A box has eight corners however many faces meet there; the same box on
// another joint keeps vertices of its own, and every corner keeps the normal
// of its own face.
TEST(ModelBuilder, CornersShareAVertexPerPlaceAndJointButKeepTheirNormals) {
    Ms3dWriter w;
    ModelBuilder builder(w);
    const int material = builder.material("skin", "", ModelBuilder::Look());
    builder.box(material, 0, Vec3(0, 0, 0), Vec3(1, 2, 3));
    builder.box(material, 1, Vec3(0, 0, 0), Vec3(1, 2, 3));
    ASSERT_EQ(w.triangles.size(), 24u);
    ASSERT_EQ(w.vertices.size(), 16u);
    for (const Ms3dWriter::Triangle& t : w.triangles) {
        const int bone = w.vertices[t.vertexIndices[0]].boneId;
        for (int c = 0; c < 3; ++c) {
            const Ms3dWriter::Vertex& v = w.vertices[t.vertexIndices[c]];
            EXPECT_EQ(v.boneId, bone);
            EXPECT_EQ(std::fabs(v.location[0]), 1.0f);
            EXPECT_EQ(std::fabs(v.location[1]), 2.0f);
            EXPECT_EQ(std::fabs(v.location[2]), 3.0f);
            // The corner's normal is its face's: one axis, pointing out on the corner's side.
            const float* n = t.normals[c];
            int axis = 0;
            while (axis < 3 && std::fabs(n[axis]) != 1.0f)
                ++axis;
            ASSERT_LT(axis, 3);
            EXPECT_EQ(std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2]), 1.0f);
            EXPECT_GT(n[axis] * v.location[axis], 0.0f);
        }
    }
}
