/*
 * Derives world values from local ones by walking the parent links on every call. Nothing is
 * cached, so a changed local field shows at once and the cost grows with depth. Points and axes go
 * through composed matrices, while rotation and scale are accumulated on their own. The setters
 * turn a world value into the parent's frame and store it locally.
 */
#include "engine/scene/Transform.hpp"

#include <cmath>
#include <numbers>

#include "engine/scene/GameObject.hpp"

namespace pk {

void Affine2D::CosSin(float degrees, float& cs, float& sn) {
    // Worked in double and narrowed last: 90 degrees gives a cosine near 6e-17, where float
    // arithmetic would give about -4e-8.
    double rad = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    cs = static_cast<float>(std::cos(rad));
    sn = static_cast<float>(std::sin(rad));
}

Affine2D Affine2D::Inverse() const {
    float det = a * d - b * c;
    Affine2D m;
    if (std::fabs(det) < 1e-12f || std::fabs(sz) < 1e-12f) {
        // A collapsed frame has no inverse; map everything onto its origin instead of NaNs.
        m.a = m.b = m.c = m.d = 0.f;
        m.tx = -tx;
        m.ty = -ty;
        m.sz = 0.f;
        m.tz = -tz;
        return m;
    }
    float inv = 1.f / det;
    m.a = d * inv;
    m.b = -b * inv;
    m.c = -c * inv;
    m.d = a * inv;
    // The translation uses the inverted m.a to m.d, so those must be set first. With a = d = 2, b
    // = c = 0 and tx = 6, m.a is 0.5 and m.tx is -3, which takes x = 10 back to 2.
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    m.sz = 1.f / sz;
    m.tz = -tz / sz;
    return m;
}

Affine2D Transform::WorldMatrix() const {
    Affine2D m = LocalMatrix();
    // Each ancestor multiplies from the left, so a point passes through the object's own frame
    // first and the topmost one last.
    for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->WorldMatrix().Apply(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    Transform* p = parent();
    localPosition = p ? p->WorldMatrix().Inverse().Apply(world) : world;
}

float Transform::rotation() const {
    float r = localRotation;
    for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation;
    return r;
}

void Transform::SetRotation(float worldDegrees) {
    Transform* p = parent();
    // Under a parent at 30 degrees, a world rotation of 90 stores 60. Angles are not wrapped to
    // one turn.
    localRotation = p ? worldDegrees - p->rotation() : worldDegrees;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (Transform* p = parent(); p; p = p->parent()) s = Vec3::Scale(s, p->localScale);
    return s;
}

Vec2 Transform::right() const {
    return WorldMatrix().ApplyVector({1.f, 0.f}).Normalized();
}
Vec2 Transform::up() const {
    return WorldMatrix().ApplyVector({0.f, 1.f}).Normalized();
}

}  // namespace pk
