/*
 * Moves nine balls inside a box and paints them through a graphics port. RunBounce drives the
 * loop, and each frame erases the balls at their old places, moves them, settles collisions and
 * draws them again. Collisions change velocities only, so they show in the next frame's move.
 * Frame tells big balls from small by array index: 0 to 2 are big, the rest small.
 */
#include "Required/Linwright/animation/Bounce.h"

#include "Platform/Public/IImages.h"

#include <cmath>
#include <utility>

namespace linwright {

void MoveBall(Ball& b, const BounceBox& box)
{
    b.x += 2 * b.vx;
    b.y += 2 * b.vy;
    // The speed is set by its absolute value, not negated, so a ball still past the edge a frame
    // later keeps heading inward. With r 60, x 61 and vx -1, x goes to 59, the edge test sees -1
    // against left 0, vx becomes 1 and x ends at 60.
    if (box.left >= int32_t(std::trunc(b.x - b.r))) {
        b.vx = std::abs(b.vx);
        b.x += b.vx;
    } else if (int32_t(std::trunc(b.x + b.r)) >= box.right) {
        b.vx = -std::abs(b.vx);
        b.x += b.vx;
    }
    if (box.top >= int32_t(std::trunc(b.y - b.r))) {
        b.vy = std::abs(b.vy);
        b.y += b.vy;
    } else if (int32_t(std::trunc(b.y + b.r)) >= box.bottom) {
        b.vy = -std::abs(b.vy);
        b.y += b.vy;
    }
}

bool Overlap(const Ball& a, const Ball& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, rr = a.r + b.r;
    return rr * rr > dx * dx + dy * dy;
}

void Collide(Ball& a, Ball& b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0)
        return;
    // Pointers let one formula serve both axes: swapping them changes which component is meant
    // without moving any velocity.
    double *avx = &a.vx, *avy = &a.vy, *bvx = &b.vx, *bvy = &b.vy;
    // Steeper than 45 degrees: the roles of x and y change, so e stays
    // within [-1, 1] and dx is never 0.
    if (std::abs(dy) >= std::abs(dx)) {
        std::swap(dx, dy);
        std::swap(avx, avy);
        std::swap(bvx, bvy);
    }
    const double e = dy / dx, f = e * e + 1;
    // Twice the closing speed along the line of centres, shared by mass. With equal masses 1, e 0
    // and speeds 1 and -1, l is -2 and the speeds swap.
    const double l = 2 * ((*bvx - *avx) + e * (*bvy - *avy)) / (f * (a.m + b.m));
    *avx += b.m * l;
    *avy += e * b.m * l;
    *bvx -= a.m * l;
    *bvy -= e * a.m * l;
}

BounceScene::BounceScene(const BounceBox& box) : m_box(box)
{
    // Big 1, big 3, big 2: the order they are processed in.
    m_balls[0] = Ball{1, 0, 0, 0.25, 70, 70, -1, 0.1, 60, 15};
    m_balls[1] = Ball{0, 1, 0, 0.25, 70, 70, 0.9, 0.05, 60, 15};
    m_balls[2] = Ball{0, 0, 1, 0.25, 70, 70, 0.2, -0.8, 60, 15};
    // Small balls start 29 apart with radius 12, so none overlap each other at first.
    size_t k = 3;
    for (int i = 1; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j)
            m_balls[k++] = Ball{0, 0, 0, 1, 29.0 * i, 29.0 * j + 190, 0.347, 0.321, 12, 40};
}

void BounceScene::Clear(IGraphicsPort* port) const
{
    if (port)
        port->FillRect(ZelRect{ZelReal(m_box.left), ZelReal(m_box.top), ZelReal(m_box.right), ZelReal(m_box.bottom)},
                       1, 1, 1);
}

void BounceScene::Draw(IGraphicsPort* port, const Ball& b) const
{
    const double r = b.r, k = kArc * r, x = b.x, y = b.y;
    // c1 and c2 change places here: the ball built with c1 = 1 comes out blue.
    port->SetRGBColor(b.c0, b.c2, b.c1);
    port->SetOpacity(b.c3, 0);
    port->NewPath();
    port->MoveTo(x, y + r);
    port->CurveTo(x + k, y + r, x + r, y + k, x + r, y);
    port->CurveTo(x + r, y - k, x + k, y - r, x, y - r);
    port->CurveTo(x - k, y - r, x - r, y - k, x - r, y);
    port->CurveTo(x - r, y + k, x - k, y + r, x, y + r);
    port->ClosePath();
    port->Fill();
}

void BounceScene::Frame(IGraphicsPort* port)
{
    // All balls are erased before any moves or is drawn, since the squares cover the old positions
    // and would cut into balls already painted.
    if (port)
        for (const Ball& b : m_balls) {
            const double side = 2 * (b.r + 1);
            port->FillRect(ZelRect{ZelReal(b.x - b.r - 1), ZelReal(b.y - b.r - 1), ZelReal(b.x - b.r - 1 + side),
                                   ZelReal(b.y - b.r - 1 + side)},
                           1, 1, 1);
        }
    for (Ball& b : m_balls)
        MoveBall(b, m_box);
    // Each small ball against the first big one it overlaps, then against
    // every later small one; big balls pass through each other.
    for (size_t s = 3; s < m_balls.size(); ++s) {
        for (size_t big = 0; big < 3; ++big)
            if (Overlap(m_balls[s], m_balls[big])) {
                Collide(m_balls[s], m_balls[big]);
                break;
            }
        // Starting at s + 1 meets each pair once; a second exchange in the same frame would undo
        // the first.
        for (size_t t = s + 1; t < m_balls.size(); ++t)
            if (Overlap(m_balls[s], m_balls[t]))
                Collide(m_balls[s], m_balls[t]);
    }
    if (port)
        for (const Ball& b : m_balls)
            Draw(port, b);
}

int32_t RunBounce(BounceScene& scene, IGraphicsPort* port, const std::function<bool()>& buttonDown,
                  const std::function<void()>& present)
{
    scene.Clear(port);
    // A press that is still held from the one that started the animation
    // does not end it.
    while (buttonDown()) {
    }
    int32_t frames = 0;
    // The poll that ended the wait is spent, so this asks afresh; a press right then gives 0
    // frames.
    while (!buttonDown()) {
        scene.Frame(port);
        ++frames;
        if (present)
            present();
    }
    return frames;
}

} // namespace linwright
