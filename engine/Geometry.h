/*
 * Small value types for 2D geometry and colour, with arithmetic done in float and no shared state.
 * Rect is built from a Point and a Size, and AffineTransform maps both points and rectangles.
 * Transforms are combined with concat(), undone with inverse() and applied last, so a chain costs
 * one apply() per point. The operators and transform functions return new values and leave their
 * operands as they were.
 */
#pragma once
// Points, sizes, rectangles, colours and 2D affine transforms.
#include <cmath>
#include <algorithm>

namespace eng {

struct Point {
    float x = 0, y = 0;
    Point() = default;
    Point(float x_, float y_) : x(x_), y(y_) {}
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
    Point operator-() const { return {-x, -y}; }
    // Exact comparison with no tolerance, so two results that differ only by rounding are unequal.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Point& o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

// The origin is the corner with the smallest coordinates only while width and height are not
// negative; the tests below rely on that, as they take getMinX() to be at most getMaxX().
struct Rect {
    Point origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height / 2; }
    // Edges count as inside, so a touch on a button's border hits it.
    bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Looks for a gap on either axis and negates the answer. Rectangles that merely touch
    // intersect: one spanning x 0 to 10 and one starting at x 10 have no gap, since 10 < 10 is
    // false.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    unsigned char r = 255, g = 255, b = 255;
    Color3B() = default;
    Color3B(unsigned char r_, unsigned char g_, unsigned char b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
};

struct Color4B {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    Color4B() = default;
    Color4B(unsigned char r_, unsigned char g_, unsigned char b_, unsigned char a_)
        : r(r_), g(g_), b(b_), a(a_) {}
};

// Column-vector affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults are the identity, which identity() and the zero-determinant case of inverse()
    // get by returning {}.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static AffineTransform identity() { return {}; }
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ o: apply o first, then this.
    AffineTransform concat(const AffineTransform& o) const {
        // The order matters: with this as a move by (10, 0) and o as a scale by 2, a is 2 and tx
        // is 10, so x = 3 goes to 16; the other way round it would go to 26.
        AffineTransform r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, cannot be undone;
        // the identity comes back, and nothing tells the caller so.
        if (det == 0) return {};
        AffineTransform r;
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
        // The old offset has to go through the inverted matrix and change sign. For a scale by 2
        // with tx = 10, det is 4, a becomes 0.5 and tx becomes -20 / 4 = -5, so 16 maps back to 3.
        r.tx = (c * ty - d * tx) / det;
        r.ty = (b * tx - a * ty) / det;
        return r;
    }
    // Bounding box of a rectangle after the transform.
    Rect applyRect(const Rect& r) const {
        // All four corners are needed, as a rotation or skew can make any of them the extreme one.
        // A quarter turn (a = 0, b = 1, c = -1, d = 0) takes a 4 by 2 rectangle at the origin to
        // one at (-2, 0) sized 2 by 4.
        Point p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                      apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (auto& q : p) {
            minX = std::min(minX, q.x); maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y); maxY = std::max(maxY, q.y);
        }
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }
};

} // namespace eng
