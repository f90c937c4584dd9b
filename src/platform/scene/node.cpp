#include "scene/node.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "base/log.h"
#include "scene/game_object.h"
#include "scene/world.h"

namespace engine {
namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod can hand back 360 for tiny negative inputs.
    return d >= 360.0f ? 0.0f : d;
}
}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // In double, and x from atan2 rather than asin: near x = +-90 degrees asin loses half
    // the digits, and a wide "looking straight up" band costs a visible error next to it.
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
    // Row r, column c of the rotation is m[c][r]; the rotation is Ry * Rx * Rz.
    const double sx = -m[2][1];
    const double cx = std::hypot(m[0][1], m[1][1]);
    const double x = std::atan2(sx, cx);
    double y, z;
    if (cx > 1e-6) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Straight up or down: y and z turn about the same axis; all of it goes to y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    const glm::vec3 d = glm::vec3(glm::degrees(glm::dvec3(x, y, z)));
    return {Wrap360(d.x), Wrap360(d.y), Wrap360(d.z)};
}

void Node::SetLocalRotation(const glm::quat& q) {
    _localRotation = glm::normalize(q);
    Touch();
}
glm::vec3 Node::LocalEulerAngles() const { return QuatToEuler(_localRotation); }
void Node::SetLocalEulerAngles(const glm::vec3& d) {
    _localRotation = EulerToQuat(d);
    Touch();
}

glm::vec3 Node::Position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}
void Node::SetPosition(const glm::vec3& p) {
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    Touch();
}
glm::quat Node::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}
void Node::SetRotation(const glm::quat& q) {
    _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * q : q);
    Touch();
}
glm::vec3 Node::EulerAngles() const { return QuatToEuler(Rotation()); }
void Node::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerToQuat(d)); }
glm::vec3 Node::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}
void Node::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::mat4 Node::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}
glm::mat4 Node::LocalToWorld() const {
    // Worked out again only once this node or one above it changed: the same sums on the
    // same values, so the answer is the same to the bit.
    if (_worldAt != 0 && !ChangedSince(_worldAt)) return _world;
    _world = _parent ? _parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
    _worldAt = s_changeClock;
    return _world;
}
glm::mat4 Node::WorldToLocal() const { return glm::inverse(LocalToWorld()); }
glm::vec3 Node::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f));
}
glm::vec3 Node::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocal() * glm::vec4(p, 1.0f));
}
glm::vec3 Node::TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
glm::vec3 Node::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(Rotation()) * d;
}

void Node::LookAt(const glm::vec3& target, const glm::vec3& up) {
    const glm::vec3 dir = target - Position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 u = up;
    if (std::abs(glm::dot(glm::normalize(u), f)) > 0.9999f) u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 r = glm::normalize(glm::cross(u, f));
    const glm::vec3 realUp = glm::cross(f, r);
    SetRotation(glm::quat_cast(glm::mat3(r, realUp, f)));
}

Node* Node::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[index];
}

int Node::SiblingIndex() const {
    if (!_parent) return 0;
    auto& c = _parent->_children;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Node::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& c = _parent->_children;
    c.erase(std::find(c.begin(), c.end(), this));
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
    Owner().GetWorld().BumpStructure();  // searches below the parent meet it elsewhere
}

Node* Node::Root() {
    Node* n = this;
    while (n->_parent) n = n->_parent;
    return n;
}

bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* n = this; n; n = n->_parent)
        if (n == &ancestor) return true;
    return false;
}

Node* Node::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Node* child : _children) {
        if (!child->Owner().IsAlive() || child->Owner().Name() != head) continue;
        if (slash == std::string_view::npos) return child;
        if (Node* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Node::SetParent(Node* parent, bool keepWorldPose) {
    GameObject& me = Owner();
    if (parent == _parent) return true;
    // A destroyed tree is freed as it stands at the end of the frame: an object moved into
    // it would be freed with it while still listed for updates, and one moved out of it
    // would never be freed.
    if (!me.IsAlive() || (parent && !parent->Owner().IsAlive())) {
        Log::Error("Node.SetParent: '" + me.Path() + "' or its new parent has been destroyed");
        return false;
    }
    if (parent) {
        if (parent->IsChildOf(*this)) {
            Log::Error("Node.SetParent: '" + parent->Owner().Path() + "' is inside '" + me.Path() +
                       "'; a node cannot become its own descendant");
            return false;
        }
        if (&parent->Owner().GetWorld() != &me.GetWorld() ||
            parent->Owner().IsAsset() != me.IsAsset()) {
            Log::Error("Node.SetParent: '" + me.Path() + "' and '" + parent->Owner().Path() +
                       "' belong to different worlds");
            return false;
        }
    }
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    World& world = me.GetWorld();
    const bool wasActive = me.ActiveInHierarchy();

    if (_parent) {
        auto& c = _parent->_children;
        c.erase(std::find(c.begin(), c.end(), this));
    } else {
        world.DetachRoot(&me);
    }
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    else world.AttachRoot(&me);
    Touch();

    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = parent ? parent->LossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i) _localScale[i] = ps[i] != 0 ? worldScale[i] / ps[i] : worldScale[i];
        Touch();
    }
    world.OnObjectActiveChanged(me, wasActive);
    return true;
}

}  // namespace engine
