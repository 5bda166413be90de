// The hidden "bounce" animation: nine balls that bounce inside a box and
// off each other, drawn frame by frame into a graphics port, until the left
// mouse button is pressed. The scene is plain state, so frames can be run
// and checked one by one; the run loop asks a button source, so that a
// button already held when the animation starts is waited out first.
#pragma once

#include "Platform/Public/ZelGeometry.h"

#include <array>
#include <cstdint>
#include <functional>

class IGraphicsPort;

namespace linwright {

struct Ball {
    double c0 = 0, c1 = 0, c2 = 0, c3 = 0; // colour: drawn as (c0, c2, c1), c3 its opacity
    double x = 0, y = 0, vx = 0, vy = 0, r = 0, m = 0;
};

// The box's edges as integers, as the positions are compared with them.
struct BounceBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One step of a ball: twice its velocity, and off an edge it passed
// (positions truncated toward zero), its velocity turned inward.
void MoveBall(Ball& b, const BounceBox& box);
bool Overlap(const Ball& a, const Ball& b);
// An elastic collision along the line of centres. Balls whose centres
// coincide have no such line: they are left as they are (the exchange would
// divide 0 by 0).
void Collide(Ball& a, Ball& b);

class BounceScene {
public:
    static constexpr double kArc = 0.55228474982; // a quarter circle's control distance per radius

    // The three big balls (in processing order: 1, 3, 2) and the six small.
    explicit BounceScene(const BounceBox& box);
    BounceScene(const BounceBox& box, const std::array<Ball, 9>& balls) : m_box(box), m_balls(balls) {}

    // Clears the port to white over the box.
    void Clear(IGraphicsPort* port) const;
    // One frame: every ball erased, moved, the collisions, every ball drawn
    // (port may be null: the scene moves all the same).
    void Frame(IGraphicsPort* port);
    const std::array<Ball, 9>& Balls() const { return m_balls; }
    const BounceBox& Box() const { return m_box; }

private:
    void Draw(IGraphicsPort* port, const Ball& b) const;
    BounceBox m_box;
    std::array<Ball, 9> m_balls;
};

// Runs the animation: waits while the button is down, then draws frames
// until it is pressed; present copies each frame out (the window). The
// number of frames drawn.
int32_t RunBounce(BounceScene& scene, IGraphicsPort* port, const std::function<bool()>& buttonDown,
                  const std::function<void()>& present);

} // namespace linwright
