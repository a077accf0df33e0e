#pragma once

#include "engine/math/Vec.hpp"

namespace pk {

class GameObject;

// A 2D affine frame with a depth: x' = a*x + c*y + tx, y' = b*x + d*y + ty, z' = sz*z + tz.
struct Affine2D {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;
    float sz = 1.f, tz = 0.f;

    static Affine2D TRS(Vec3 t, float degrees, Vec3 s);
    Affine2D operator*(const Affine2D& o) const;
    Vec3 Apply(Vec3 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz};
    }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D Inverse() const;
};

// Position, rotation about z (degrees) and scale of an object relative to its parent.
class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    Vec3 localPosition;
    float localRotation = 0.f;
    Vec3 localScale = Vec3::One();

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    Affine2D LocalMatrix() const { return Affine2D::TRS(localPosition, localRotation, localScale); }
    Affine2D WorldMatrix() const;

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;  // world rotation in degrees
    void SetRotation(float worldDegrees);
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldMatrix().Inverse().Apply(world); }
    // The object's local axes in scene space (unit length).
    Vec2 right() const;
    Vec2 up() const;

  private:
    GameObject* owner_;
};

}  // namespace pk
