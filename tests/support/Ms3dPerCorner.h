// A reference drawing of an MS3DModel that puts every corner through its
// joint on its own, the costly way: the pixels the model's own skinning must
// reproduce, and the cost it is measured against. Draws the current pose with
// the GL material and texture state as they stand.
#pragma once

class MS3DModel;

void drawModelCornerByCorner(const MS3DModel& model);
