// The expected picture of a view, computed without OpenGL, and comparing it with the screen's.

#include "oracle.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace harness {

namespace {

using Vec3 = std::array<double, 3>;
using Vec4 = std::array<double, 4>;
using Mat4 = std::array<std::array<double, 4>, 4>; // [row][column]

constexpr double pi = 3.14159265358979323846;

Mat4 identity()
{
    Mat4 m{};
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1.0;
    return m;
}

// Vectors are columns, so `a * b` applies `b` first: a chain of these products reads from right to
// left. The sums add to `m`, which therefore has to start at zero.
Mat4 operator*(const Mat4 &a, const Mat4 &b)
{
    Mat4 m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                m[r][c] += a[r][k] * b[k][c];
    return m;
}

Vec4 operator*(const Mat4 &m, const Vec4 &v)
{
    Vec4 out{};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            out[r] += m[r][k] * v[k];
    return out;
}

Vec3 cross(const Vec3 &a, const Vec3 &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 normalized(const Vec3 &v)
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// 360 rather than 180 because the tangent takes half the angle: 40 degrees gives 1 / tan(20
// degrees), about 2.747. The -1 in the last row makes w the distance ahead of the eye, and after
// division by w the near plane lands at z = -1 and the far plane at +1.
Mat4 perspective(double fovyDegrees, double aspect, double zNear, double zFar)
{
    const double f = 1.0 / std::tan(fovyDegrees * pi / 360.0);
    Mat4 m{};
    m[0][0] = f / aspect;
    m[1][1] = f;
    m[2][2] = (zFar + zNear) / (zNear - zFar);
    m[2][3] = 2.0 * zFar * zNear / (zNear - zFar);
    m[3][2] = -1.0;
    return m;
}

// The eye and the centre must differ, and the line between them must not run along `up`: either
// case leaves a vector of length zero, which `normalized` divides by without a check.
Mat4 lookAt(const Vec3 &eye, const Vec3 &centre, const Vec3 &up)
{
    const Vec3 forward = normalized({centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]});
    const Vec3 side = normalized(cross(forward, up));
    // Already of unit length, since `side` and `forward` are perpendicular unit vectors.
    const Vec3 upward = cross(side, forward);
    Mat4 m = identity();
    for (int c = 0; c < 3; ++c) {
        m[0][c] = side[c];
        m[1][c] = upward[c];
        m[2][c] = -forward[c];
    }
    Mat4 shift = identity();
    for (int r = 0; r < 3; ++r)
        shift[r][3] = -eye[r];
    // The shift takes the eye to the origin first, and only then do the rows above turn the axes;
    // in the other order the eye's position would be measured along the wrong axes.
    return m * shift;
}

// A turn about one coordinate axis, counter-clockwise looking down the axis.
Mat4 turn(double degrees, int axis)
{
    const double c = std::cos(degrees * pi / 180.0), s = std::sin(degrees * pi / 180.0);
    // The two axes that turn, in cyclic order, so that one sign pattern serves all three: axis 1
    // gives a = 2 and b = 0, which puts +s at row 0, column 2, as a turn about y needs.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    Mat4 m = identity();
    m[a][a] = c;
    m[a][b] = -s;
    m[b][a] = s;
    m[b][b] = c;
    return m;
}

struct Point {
    double x, y;
};

// Keeps the part of a clip-space polygon where plane(v) >= 0.
std::vector<Vec4> clip(const std::vector<Vec4> &polygon, double (*plane)(const Vec4 &))
{
    // Walks the edges, keeping each start point on the inner side and adding a point where an edge
    // crosses the plane. The order of the corners survives, which the later area and inside tests
    // rely on. An empty polygon comes back empty.
    std::vector<Vec4> kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec4 &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
        const double da = plane(a), db = plane(b);
        if (da >= 0)
            kept.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            // The signs differ here, so the divisor is not zero. With da = 1 and db = -3 the cut
            // lies at t = 0.25 from `a`. A corner exactly on the plane may come out twice, as an
            // edge of no length.
            const double t = da / (da - db);
            Vec4 cut;
            for (int k = 0; k < 4; ++k)
                cut[k] = a[k] + t * (b[k] - a[k]);
            kept.push_back(cut);
        }
    }
    return kept;
}

double distanceToSegment(Point p, Point a, Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    // An edge of no length, which clipping can leave, is measured as the point `a`. The clamp
    // below keeps the closest point on the segment and off the rest of its line.
    double t = lengthSquared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// From the cube's own coordinates to the eye's: the look-at, then the turns.
Mat4 modelViewOf(const View &view)
{
    const Vec3 eye{view.eye[0], view.eye[1], view.eye[2]};
    const Vec3 target{view.target[0], view.target[1], view.target[2]};
    return lookAt(eye, target, {0.0, 1.0, 0.0}) * turn(view.yawDegrees, 1) *
           turn(view.pitchDegrees, 0);
}

} // namespace

double nearestCorner(const View &view)
{
    const Mat4 modelView = modelViewOf(view);
    double nearest = 1e300;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of `corner` choose the signs of x, y and z: 5 is binary 101, so the
        // corner is (0.5, -0.5, 0.5). The final 1 lets the model-view's shift apply.
        const Vec4 at{corner & 1 ? 0.5 : -0.5, corner & 2 ? 0.5 : -0.5, corner & 4 ? 0.5 : -0.5, 1};
        // The eye looks down its -z axis.
        nearest = std::min(nearest, -(modelView * at)[2]);
    }
    // Negative when a corner lies behind the eye.
    return nearest;
}

bool eyeInsideCube(const View &view)
{
    // The eye, at the origin of its own coordinates, in the cube's: the
    // model-view turns and shifts without scaling, so its inverse turns
    // back by the transpose.
    const Mat4 m = modelViewOf(view);
    for (int axis = 0; axis < 3; ++axis) {
        double at = 0;
        // Column `axis` of the turn times the negated shift gives one coordinate of the eye in the
        // cube's frame.
        for (int k = 0; k < 3; ++k)
            at -= m[k][axis] * m[k][3];
        // An eye exactly on a face counts as outside.
        if (std::abs(at) >= 0.5)
            return false;
    }
    return true;
}

// Paints each front face over a cleared background without a depth test: the cube is convex, so
// its front faces never cover one another and their order does not matter. Pixels near an outline
// are marked uncertain instead of being settled by a rasteriser's exact rules.
ExpectedFrame expectedFrame(const View &view, int width, int height, bool reversed)
{
    const Mat4 modelView = modelViewOf(view);
    const Mat4 projection = perspective(fieldOfViewDegrees, 1.0, nearPlane, farPlane);
    const Mat4 toClip = projection * modelView;

    // The background is cleared, the lit faces drawn; the screen shows
    // either as its byte order and the viewer's give (shownColour).
    const Colour background = shownColour({0, 0, 255}, 0, reversed);
    ExpectedFrame frame{Image(width, height),
                        std::vector<std::uint8_t>(static_cast<size_t>(width) * height, 0)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.image.set(x, y, background.r, background.g, background.b);

    for (int axis = 0; axis < 3; ++axis)
        for (int sign : {1, -1}) {
            // Corners counter-clockwise seen from outside the face.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const double corners[4][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
            std::vector<Vec4> polygon;
            for (int i = 0; i < 4; ++i) {
                // u, v and the axis follow one another cyclically, so the listed order is
                // counter-clockwise seen from the positive side. The face on the negative side is
                // seen from the other way and takes its corners backwards; otherwise the culling
                // below would keep the wrong faces.
                const auto &c = corners[sign > 0 ? i : 3 - i];
                Vec4 corner{0, 0, 0, 1};
                corner[axis] = 0.5 * sign;
                corner[u] = c[0];
                corner[v] = c[1];
                polygon.push_back(toClip * corner);
            }
            // Clipping comes before the division by w. What survives the near plane has w of at
            // least the near distance, so the division cannot meet zero or mirror a point from
            // behind the eye. The window's sides need no clipping, as the pixel ranges below are
            // limited to the window.
            polygon = clip(polygon, [](const Vec4 &p) { return p[2] + p[3]; }); // near
            polygon = clip(polygon, [](const Vec4 &p) { return p[3] - p[2]; }); // far
            if (polygon.size() < 3)
                continue;

            std::vector<Point> screen; // window coordinates, y up
            for (const Vec4 &p : polygon)
                screen.push_back(
                    {(p[0] / p[3] + 1.0) * width / 2.0, (p[1] / p[3] + 1.0) * height / 2.0});
            // Twice the signed area, positive for corners running counter-clockwise with y up. A
            // face seen exactly edge-on gives zero and is dropped with the back faces.
            double area = 0;
            for (size_t i = 0; i < screen.size(); ++i) {
                const Point &a = screen[i], &b = screen[(i + 1) % screen.size()];
                area += a.x * b.y - b.x * a.y;
            }
            if (area <= 0)
                continue; // a back face, culled

            // Light 0 shines along -z in eye space; the normal turns with the model.
            Vec4 normal{0, 0, 0, 0};
            // The fourth component stays 0 so that the model-view turns the normal without
            // shifting it.
            normal[axis] = sign;
            const double facing = std::max(0.0, (modelView * normal)[2]);
            // Ambient light 0.1 on the default material's 0.2, plus white diffuse light on its
            // 0.8. A face square to the eye's axis gets 0.82, level 209; one turned fully side-on
            // gets 0.02, level 5.
            const double grey = 0.1 * 0.2 + 1.0 * 0.8 * facing;
            const auto level = static_cast<std::uint8_t>(std::lround(std::min(grey, 1.0) * 255));
            const Colour shade = shownColour({level, level, level}, 255, reversed);

            // Only pixels within reach of the face: inside it or near an edge.
            double left = width, right = 0, low = height, high = 0;
            for (const Point &p : screen) {
                left = std::min(left, p.x), right = std::max(right, p.x);
                low = std::min(low, p.y), high = std::max(high, p.y);
            }
            // The limit is applied while the value is still a double: a corner close to the near
            // plane can project far outside the window, and converting a double beyond int's range
            // is undefined.
            auto within = [](double value, int limit) {
                return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(limit)));
            };
            // The margin of 2 exceeds the uncertain band of 1.5, so the band outside the outline
            // is visited too. Rows count down from the top while `low` and `high` count up, so
            // `high` gives the first row.
            const int xFrom = within(std::floor(left - 2), width);
            const int xTo = within(std::ceil(right + 2), width);
            const int yFrom = within(std::floor(height - high - 2), height);
            const int yTo = within(std::ceil(height - low + 2), height);
            for (int y = yFrom; y < yTo; ++y)
                for (int x = xFrom; x < xTo; ++x) {
                    // The pixel's middle, with the row turned into a height: in a window 480 high,
                    // row 0 is at y = 479.5.
                    const Point centre{x + 0.5, height - y - 0.5};
                    bool inside = true;
                    double nearest = 1e9;
                    for (size_t i = 0; i < screen.size(); ++i) {
                        const Point &a = screen[i], &b = screen[(i + 1) % screen.size()];
                        // The corners run counter-clockwise around a convex shape, so a point is
                        // inside when it lies on or to the left of every edge.
                        inside =
                            inside &&
                            (b.x - a.x) * (centre.y - a.y) - (b.y - a.y) * (centre.x - a.x) >= 0;
                        nearest = std::min(nearest, distanceToSegment(centre, a, b));
                    }
                    // Marks both sides of every edge, including those where two faces meet and the
                    // shade changes. A later face never clears a mark.
                    if (nearest < 1.5)
                        frame.uncertain[static_cast<size_t>(y) * width + x] = 1;
                    if (inside)
                        frame.image.set(x, y, shade.r, shade.g, shade.b);
                    // A pixel this deep inside one face is at least as far from the others, so it
                    // is neither counted twice nor marked uncertain by a neighbour.
                    if (inside && nearest >= 1.5)
                        ++frame.cubePixels;
                }
        }
    return frame;
}

Verdict telling(const ExpectedFrame &expected, Expect expect)
{
    const long window = static_cast<long>(expected.image.width) * expected.image.height;
    // Whole-number division: a window of 640 x 480 needs 3072 pixels, one of 150 x 101 needs 151.
    const long least = expect == Expect::Cube        ? window / 100
                       : expect == Expect::SmallCube ? 100
                                                     : 0;
    std::ostringstream report;
    // Only certain pixels count, so a cube lying wholly within the uncertain band still passes as
    // plain blue.
    if (expect == Expect::PlainBlue && expected.cubePixels > 0)
        report << "the expected frame is not plain blue: the cube covers " << expected.cubePixels
               << " pixels";
    else if (expect != Expect::PlainBlue && expected.cubePixels < least)
        report << "the expected frame shows the cube on " << expected.cubePixels << " of " << window
               << " pixels, fewer than " << least << ": too little to tell anything";
    return {report.str().empty(), report.str()};
}

bool inView(const View &view, int width, int height)
{
    // Only where the cube lies counts here, not its colours.
    return telling(expectedFrame(view, width, height, false), Expect::Cube).matches;
}

Verdict compareFrame(const Capture &actual, const ExpectedFrame &expected, Expect expect,
                     int tolerance)
{
    // Comes first, so that an expected frame with too little to show is reported as such, whatever
    // the screen holds.
    if (Verdict usable = telling(expected, expect); !usable.matches)
        return usable;
    std::ostringstream report;
    if (actual.windowWidth != expected.image.width ||
        actual.windowHeight != expected.image.height) {
        report << "window is " << actual.windowWidth << "x" << actual.windowHeight << ", expected "
               << expected.image.width << "x" << expected.image.height;
        return {false, report.str()};
    }
    if (actual.image.width == 0) {
        report << "window is not on the screen";
        return {false, report.str()};
    }
    long compared = 0, wrong = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < actual.image.height; ++y)
        for (int x = 0; x < actual.image.width; ++x) {
            // The capture may hold only part of the window, so its pixels are moved by its origin
            // to find their place in the expected frame. That place must lie within the window:
            // the lookups here do not check it.
            const int wx = x + actual.originX, wy = y + actual.originY;
            if (expected.uncertain[static_cast<size_t>(wy) * expected.image.width + wx])
                continue;
            ++compared;
            const std::uint8_t *a = actual.image.at(x, y), *e = expected.image.at(wx, wy);
            // The first channel out of bounds settles the pixel, so `wrong` counts pixels and not
            // channels. With a tolerance of 3 and a level step of 8, a difference of 11 passes and
            // 12 does not.
            for (int k = 0; k < 3; ++k)
                if (std::abs(a[k] - e[k]) > tolerance + actual.levelStep[k]) {
                    if (wrong++ == 0)
                        firstX = wx, firstY = wy;
                    break;
                }
        }
    if (wrong == 0)
        return {true, ""};
    const std::uint8_t *a = actual.image.at(firstX - actual.originX, firstY - actual.originY);
    const std::uint8_t *e = expected.image.at(firstX, firstY);
    // The levels are converted to int because a stream would print an 8-bit value as a character.
    report << wrong << " of " << compared << " pixels differ; first at (" << firstX << ", "
           << firstY << "): (" << int(a[0]) << ", " << int(a[1]) << ", " << int(a[2])
           << "), expected (" << int(e[0]) << ", " << int(e[1]) << ", " << int(e[2]) << ")";
    return {false, report.str()};
}

ExpectedFrame staleFrame(const View &view, int drawnWidth, int drawnHeight, int width, int height,
                         bool reversed, Colour beyond)
{
    const ExpectedFrame drawn = expectedFrame(view, drawnWidth, drawnHeight, reversed);
    // The top-left pixel stands for the background when cube pixels are counted, which relies on
    // the cube not reaching that corner.
    const std::uint8_t *background = drawn.image.at(0, 0);
    ExpectedFrame frame;
    frame.image = Image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.image.set(x, y, beyond.r, beyond.g, beyond.b);
    frame.uncertain.assign(static_cast<size_t>(width) * height, 0);
    // Only the overlap is copied. Going from 640 x 480 to 800 x 400 keeps 400 rows of 640 pixels
    // and leaves columns 640 to 799 as `beyond`, which is certain. The cube's pixels are counted
    // afresh, since the smaller window may cut some off.
    for (int y = 0; y < std::min(height, drawnHeight); ++y)
        for (int x = 0; x < std::min(width, drawnWidth); ++x) {
            const std::uint8_t *pixel = drawn.image.at(x, y);
            frame.image.set(x, y, pixel[0], pixel[1], pixel[2]);
            const bool uncertain = drawn.uncertain[static_cast<size_t>(y) * drawnWidth + x] != 0;
            frame.uncertain[static_cast<size_t>(y) * width + x] = uncertain;
            if (!uncertain && !std::equal(pixel, pixel + 3, background))
                ++frame.cubePixels;
        }
    return frame;
}

ExpectedFrame shownStretched(const ExpectedFrame &drawn, int width, int height)
{
    const Image &from = drawn.image;
    const std::uint8_t *background = from.at(0, 0);
    ExpectedFrame frame;
    frame.image = Image(width, height);
    frame.uncertain.assign(static_cast<size_t>(width) * height, 0);
    const double scaleX = static_cast<double>(from.width) / width;
    const double scaleY = static_cast<double>(from.height) / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The shown pixel's middle among the drawn pixels' middles.
            const double atX = (x + 0.5) * scaleX - 0.5, atY = (y + 0.5) * scaleY - 0.5;
            // Twice as wide, shown column 1 lies at 1.5 * 0.5 - 0.5 = 0.25 among the drawn
            // columns, so column 0 is the nearest. The clamp serves the borders, where the
            // position can fall outside the drawing.
            const int nearestX = std::clamp(static_cast<int>(std::lround(atX)), 0, from.width - 1);
            const int nearestY = std::clamp(static_cast<int>(std::lround(atY)), 0, from.height - 1);
            const std::uint8_t *colour = from.at(nearestX, nearestY);
            bool certain = true;
            // Looks at the drawn pixels within 1.5 either way: around 0.25 those are -1, 0 and 1,
            // with -1 clamped to the border pixel. The search stops at the first one that is
            // uncertain or of another colour.
            for (int dy = static_cast<int>(std::ceil(atY - 1.5)); dy <= atY + 1.5 && certain; ++dy)
                for (int dx = static_cast<int>(std::ceil(atX - 1.5)); dx <= atX + 1.5 && certain;
                     ++dx) {
                    const int sx = std::clamp(dx, 0, from.width - 1);
                    const int sy = std::clamp(dy, 0, from.height - 1);
                    certain = !drawn.uncertain[static_cast<size_t>(sy) * from.width + sx] &&
                              std::equal(colour, colour + 3, from.at(sx, sy));
                }
            frame.image.set(x, y, colour[0], colour[1], colour[2]);
            frame.uncertain[static_cast<size_t>(y) * width + x] = !certain;
            if (certain && !std::equal(colour, colour + 3, background))
                ++frame.cubePixels;
        }
    return frame;
}

Image drawnPixels(const Image &shown, int width, int height)
{
    Image drawn(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Scales the pixel's middle and rounds down: from 1280 shown columns to 640 drawn
            // ones, column 0 reads 1 and column 639 reads 1279. The minimum keeps the index inside
            // the picture.
            const int sx = std::min(shown.width - 1, static_cast<int>((x + 0.5) * shown.width / width));
            const int sy =
                std::min(shown.height - 1, static_cast<int>((y + 0.5) * shown.height / height));
            const std::uint8_t *p = shown.at(sx, sy);
            drawn.set(x, y, p[0], p[1], p[2]);
        }
    return drawn;
}

} // namespace harness
