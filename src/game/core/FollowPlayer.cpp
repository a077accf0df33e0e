#include "game/core/FollowPlayer.hpp"

#include "engine/math/Mathf.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"

namespace pk {

Vec3 FollowPlayer::Step(const Input& in, float dt) {
    Transform& rig = transform();
    wide_ = in.wide;
    Vec3 target;
    float speed;
    if (!in.rootState) {
        speed = FollowSpeed;
        target = RestTarget(in.wide);
        rig.SetPosition(QuorMath::RoundVectorToPixel(target));
    } else {
        speed = FollowUndergroundSpeed;
        target = {in.tip.x + in.direction.x * lead,
                  in.tip.y - in.rootOffsetY + in.direction.y * lead, rig.position().z};
    }
    Vec3 from = rig.position();
    float f = Mathf::Clamp01(speed * dt);
    Vec3 p = from + (target - from) * f;
    // The game's clamp: an empty range (a view wider than the bounds) gives the lower bound below
    // it and the upper bound otherwise.
    const Vec4Bounds& b = in.wide && camBoundsWide ? *camBoundsWide : camBounds;
    p.x = Mathf::Clamp(p.x, b.x - in.halfWidth, in.halfWidth + b.y);
    p.y = Mathf::Clamp(p.y, b.z, b.w);

    Vec3 delta = p - from;
    Vec3 snapped = QuorMath::RoundVectorToPixel(delta);
    rig.SetPosition(from + snapped);
    if (smoothing && quad)
        quad->transform().localPosition = (snapped - delta) + Vec3(0.f, 0.f, 9.f);
    if (fogMask) fogMask->transform().SetPosition({0.f, -(rig.position().y + 15.07f), 0.f});
    return snapped;
}

Vec3 FollowPlayer::TargetAtRig() {
    return transform().position() - (wide_ ? wideTargetShift : Vec3{});
}

void FollowPlayer::LateUpdate() {
    Input in;
    if (readRun) readRun(in);
    if (CameraManager* cm = GM::Cam()) {
        // The picture's edges, not the window's: with bars beside it the view is still the
        // picture's width.
        const Vec2 l = cm->PictureToScreen({0.f, 0.f}), r = cm->PictureToScreen({1.f, 0.f});
        float left = cm->ScreenToWorldPoint({l.x, l.y, 0.f}).x;
        float right = cm->ScreenToWorldPoint({r.x, r.y, 0.f}).x;
        in.halfWidth = (left - right) / 2.f;
        in.wide = cm->currentlyHorizontalRatio;
    }
    Step(in, Time::deltaTime());
    // The screen camera shows the picture shifted by the quad's offset: the part of the move the
    // snap dropped, in whole window pixels (nothing when smoothing is off).
    if (CameraManager* cm = GM::Cam(); cm && cm->cam)
        cm->cam->displayOffset = smoothing && quad ? quad->transform().localPosition.xy() : Vec2{};
}

}  // namespace pk
