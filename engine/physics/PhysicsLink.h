#pragma once
// What a Bullet collision object stands for. Every object the physics world
// adds points its user pointer at one of these.

namespace engine {

class Collider;
class Rigidbody;

struct PhysicsLink {
    Collider* collider = nullptr;  // set on a collider's own object (a static collider or a trigger)
    Rigidbody* body = nullptr;     // the body it moves with: the body's own object, or a trigger riding on it
    int layer = 0;                 // the layer pairs are filtered by, refreshed before each step
    bool trigger = false;
};

} // namespace engine
