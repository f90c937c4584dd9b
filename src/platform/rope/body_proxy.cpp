#include "rope/body_proxy.h"

#include <cmath>

#include "physics/rigid_body.h"
#include "rope/rope_body.h"

namespace engine::detail {
namespace {

// Turns `q` by the small rotation vector `theta` (radians) and keeps it a unit quaternion.
glm::quat Turned(const glm::quat& q, const glm::vec3& theta) {
    const glm::quat dq(0.0f, theta.x, theta.y, theta.z);
    glm::quat r = q + 0.5f * (dq * q);
    return glm::normalize(r);
}

// Turns `q` by the rotation vector `theta` exactly: a step moved back and then forward
// again in smaller steps must come back to where it was.
glm::quat Rotated(const glm::quat& q, const glm::vec3& theta) {
    const float angle = glm::length(theta);
    if (angle < 1e-12f) return q;
    return glm::normalize(glm::angleAxis(angle, theta / angle) * q);
}

// Below this a body's turn or shift is left out rather than handed to Bullet.
constexpr float kTinyShift = 1e-9f;

}  // namespace

float BodyProxy::InverseMassAt(const glm::vec3& point, const glm::vec3& direction) const {
    const glm::vec3 rn = glm::cross(point - centre, direction);
    return inverseMass + glm::dot(rn, inverseInertia * rn);
}

void BodyProxy::Push(const glm::vec3& point, const glm::vec3& p, float h) {
    const glm::vec3 torque = glm::cross(point - centre, p);
    const glm::vec3 dx = inverseMass * p;
    const glm::vec3 dtheta = inverseInertia * torque;
    centre += dx;
    if (dtheta != glm::vec3(0.0f)) turn = Turned(turn, dtheta);  // a push through the centre
    velocity += dx / h;
    angularVelocity += dtheta / h;
    impulse += p / h;
    angularImpulse += torque / h;
}

int BodyProxies::Find(RigidBody& body, float stepSeconds) {
    for (int i = 0; i < Count(); ++i)
        if (_proxies[static_cast<std::size_t>(i)].body == &body) return i;
    const float inverseMass = body.InverseMass();
    if (!RopesMoveBody(body, inverseMass)) return -1;
    BodyProxy p;
    p.body = &body;
    p.centreAtEnd = body.CenterOfMass();
    p.velocity = body.Velocity();
    p.angularVelocity = body.AngularVelocity();
    p.inverseMass = inverseMass;
    p.inverseInertia = body.InverseInertiaWorld();
    p.centre = p.centreAtEnd - p.velocity * stepSeconds;
    p.turn = Rotated(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), -p.angularVelocity * stepSeconds);
    _proxies.push_back(p);
    return Count() - 1;
}

void BodyProxies::Predict(float h) {
    for (BodyProxy& p : _proxies) {
        p.centre += p.velocity * h;
        p.turn = Rotated(p.turn, p.angularVelocity * h);
    }
}

void BodyProxies::Apply() {
    for (BodyProxy& p : _proxies) {
        if (!p.body || !p.body->IsAlive()) continue;
        const glm::vec3 shift = p.centre - p.centreAtEnd;
        const float turned = 1.0f - std::abs(p.turn.w);
        if (glm::dot(shift, shift) > kTinyShift * kTinyShift || turned > kTinyShift)
            p.body->ShiftPose(shift, p.turn);
        if (p.impulse != glm::vec3(0.0f))
            p.body->ApplyImpulseAtPoint(p.impulse, p.body->CenterOfMass());
        if (p.angularImpulse != glm::vec3(0.0f)) p.body->ApplyAngularImpulse(p.angularImpulse);
    }
}

}  // namespace engine::detail
