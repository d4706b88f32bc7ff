/*
 * Assembles the animated model in one writer: joints first, then ellipsoids attached to them, then
 * keyframes sampled from pose functions, and last the named frame ranges. The clips share a single
 * timeline, and each pose function turns a phase within its clip into offsets from the rest pose.
 * Joint numbers tie the steps together, so shapes and keys must use the order in which the joints
 * were added.
 */
#include "tools/CreatureModel.h"

#include "tools/ModelBuilder.h"

#include <cmath>

namespace {
const double PI = 3.14159265358979323846;
const float FPS = 30.0f;

// The values serve as joint indices in the writer, so this order must match the addJoint calls in
// addSkeleton.
enum Joint { ROOT, BODY, NECK, HEAD, TAIL, JOINT_COUNT };

struct Pose {
    float rotation[JOINT_COUNT][3];
    float translation[JOINT_COUNT][3];
};

// Both frame limits are inclusive, and last must be greater than first because addKeys divides by
// their difference.
struct Clip {
    const char* name;
    int first, last;
    const char* next;
    Pose (*pose)(double phase); // phase 0..1 over the clip
};

// All zeros, so a pose function sets only the joints it moves.
Pose rest() {
    return Pose{};
}

Pose idlePose(double phase) {
    Pose p = rest();
    double breathe = std::sin(2.0 * PI * phase);
    p.rotation[BODY][2] = float(0.04 * breathe);
    p.rotation[NECK][0] = float(0.05 * breathe);
    p.rotation[HEAD][2] = float(-0.06 * breathe);
    p.rotation[TAIL][1] = float(0.12 * std::sin(2.0 * PI * phase + 1.0));
    // Adding 1 keeps the lift between 0 and 0.24, so breathing never sinks the body below its rest
    // height.
    p.translation[BODY][1] = float(0.12 * (breathe + 1.0));
    return p;
}

Pose walkPose(double phase) {
    Pose p = rest();
    // Two full swings per clip, ending where they began so that the loop closes. At frame 66 the
    // phase is 1/6, step is about 0.87 and the root rises about 0.39.
    double step = std::sin(2.0 * PI * phase * 2.0);
    p.translation[ROOT][1] = float(0.45 * std::fabs(step));
    p.rotation[ROOT][0] = float(0.08);
    p.rotation[BODY][2] = float(0.1 * step);
    p.rotation[HEAD][2] = float(-0.08 * step);
    p.rotation[TAIL][1] = float(0.4 * std::sin(2.0 * PI * phase * 2.0 + 0.5));
    return p;
}

Pose jumpPose(double phase) {
    Pose p = rest();
    // Crouch, stretch up for the flight, then settle towards the rest pose.
    double crouch = phase < 0.15 ? std::sin(PI * phase / 0.15) : 0.0;
    // The crouch fills the first 0.15 of the clip, 9 of its 60 frames; the stretch takes the rest,
    // peaking at phase 0.575. Both are zero where they meet, so the motion has no break.
    double stretch = phase < 0.15 ? 0.0 : std::sin(PI * std::min(1.0, (phase - 0.15) / 0.85));
    p.translation[BODY][1] = float(-0.6 * crouch + 0.5 * stretch);
    p.translation[NECK][1] = float(0.35 * stretch);
    p.rotation[BODY][0] = float(0.25 * crouch - 0.15 * stretch);
    p.rotation[HEAD][0] = float(-0.25 * stretch);
    p.rotation[TAIL][0] = float(0.5 * stretch);
    return p;
}

// Frame ranges must not overlap. The last entry must also end last, as build takes the total frame
// count from it.
const Clip CLIPS[] = {
    {"idle", 0, 60, "idle", idlePose},
    {"walk", 61, 91, "walk", walkPose},
    {"jump", 92, 152, "idle", jumpPose},
};

void addSkeleton(Ms3dWriter& w) {
    const float zero[3] = {0, 0, 0};
    // Rest positions relative to the parent; root sits on the ground under the body centre.
    const float root[3] = {0, -5, 0}, body[3] = {0, 3, 0}, neck[3] = {0, 3, 0}, head[3] = {0, 2, 0},
                tail[3] = {0, 1, -1.2f};
    // Offsets add up along the chain: body at y = -2, neck at 1, head at 3, while the tail hangs
    // from the root at -4.
    w.addJoint("root", "", zero, root);
    w.addJoint("body", "root", zero, body);
    w.addJoint("neck", "body", zero, neck);
    w.addJoint("head", "neck", zero, head);
    w.addJoint("tail", "root", zero, tail);
}

void addKeys(Ms3dWriter& w) {
    // Clip lengths of 60, 30 and 60 are multiples of the 5-frame step, so each last frame gets a
    // key. Another length would leave the clip's end without one.
    for (const Clip& clip : CLIPS)
        for (int frame = clip.first; frame <= clip.last; frame += 5) {
            int f = std::min(frame, clip.last);
            Pose pose = clip.pose(double(f - clip.first) / (clip.last - clip.first));
            float time = float(f) / FPS;
            for (int j = 0; j < JOINT_COUNT; ++j) {
                w.addRotationKey(j, time, pose.rotation[j][0], pose.rotation[j][1], pose.rotation[j][2]);
                w.addTranslationKey(j, time, pose.translation[j][0], pose.translation[j][1],
                                    pose.translation[j][2]);
            }
        }
}

void addBody(ModelBuilder& b) {
    ModelBuilder::Look skinLook, eyeLook, mouthLook;
    skinLook.shininess = 20.0f;
    eyeLook.shininess = 60.0f;
    mouthLook.diffuse[0] = 0.45f;
    mouthLook.diffuse[1] = 0.05f;
    mouthLook.diffuse[2] = 0.08f;
    int skin = b.material("skin", "wurm_skin.tga", skinLook);
    int eye = b.material("eye", "wurm_eye.tga", eyeLook);
    int mouth = b.material("mouth", "", mouthLook);
    // Centres are in model space, not relative to the joint. This one reaches down to -3.2 - 1.8 =
    // -5, the ground level.
    b.ellipsoid(skin, ROOT, {0, -3.2, -0.3}, {2.1, 1.8, 2.3});
    b.ellipsoid(skin, TAIL, {0, -4.2, -2.7}, {1.2, 0.8, 1.8}, 8, 12);
    b.ellipsoid(skin, TAIL, {0, -4.5, -4.3}, {0.7, 0.45, 1.0}, 6, 10);
    b.ellipsoid(skin, BODY, {0, -0.9, 0.05}, {1.75, 2.1, 1.75});
    b.ellipsoid(skin, NECK, {0, 1.3, 0.25}, {1.5, 1.6, 1.5});
    b.ellipsoid(skin, HEAD, {0, 3.2, 0.45}, {1.8, 1.7, 1.8});
    // The eye texture has its pupil in the middle, which the ellipsoid maps to +Z.
    for (double side : {-1.0, 1.0})
        b.ellipsoid(eye, HEAD, {0.7 * side, 3.85, 1.75}, {0.72, 0.8, 0.6}, 8, 12);
    b.ellipsoid(mouth, HEAD, {0, 2.55, 2.05}, {0.7, 0.22, 0.3}, 6, 10);
}
} // namespace

Ms3dWriter CreatureModel::build() {
    Ms3dWriter w;
    w.animationFps = FPS;
    w.totalFrames = CLIPS[2].last;
    addSkeleton(w);
    ModelBuilder builder(w);
    addBody(builder);
    addKeys(w);
    for (const Clip& clip : CLIPS)
        w.addAnimation(clip.name, clip.first, clip.last, clip.next);
    return w;
}
