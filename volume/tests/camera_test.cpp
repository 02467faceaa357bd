/*
 * Checks the orthographic and perspective cameras' frames, presets, rotations, sizing and raster
 * setup through their public getters. Each test places a camera, moves it and compares vectors
 * within 1e-6. ExpectFrame also confirms that right, down and direction stay a right-handed
 * orthonormal frame with up opposite down. The orthographic camera orbits its focal point. The
 * perspective camera turns about its eye, keeps its focal point one unit ahead and refuses a new
 * size. A single table runs every preset on both kinds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "OrthographicCamera.h"
#include "CentralProjectionCamera.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Vec
{
    double x, y, z;
};

Vec V(const double* a) { return {a[0], a[1], a[2]}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void ExpectVec(Vec actual, Vec expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6) << what;
}

// Right, down and view direction form a right-handed orthonormal frame, up = -down.
void ExpectFrame(const Camera& camera)
{
    // Up comes from ViewUp, separately from down, so the last check catches a stored up that
    // drifts from the negated down.
    const Vec r = V(camera.Right()), d = V(camera.Down()), f = V(camera.Direction()), u = V(camera.ViewUp());
    EXPECT_NEAR(Dot(r, r), 1, 1e-9);
    EXPECT_NEAR(Dot(d, d), 1, 1e-9);
    // With right and down of unit length and orthogonal, their cross product is a unit vector, so
    // matching it against the direction also checks the direction's length.
    EXPECT_NEAR(Dot(r, d), 0, 1e-9);
    ExpectVec(Cross(r, d), f, "right x down = direction");
    ExpectVec(u, {-d.x, -d.y, -d.z}, "up = -down");
}

}  // namespace

TEST(OrthographicCamera, FreshCameraFitsItsPlaneIntoAWideRaster)
{
    OrthographicCamera camera;
    KyImageParam param{};
    // The default camera looks along +y from (0, -1, 0). For 2 rows by 4 columns both spacings are
    // 0.5, so the raster spans 2 units across and 1 down. The corner (-1, -1, 0.5) is its top left
    // on the plane through the eye, with rows running along right (+x) and columns along down
    // (-z).
    ASSERT_TRUE(camera.GetImageParam(2, 4, param));
    EXPECT_EQ(param.rows, 2);
    EXPECT_EQ(param.cols, 4);
    EXPECT_DOUBLE_EQ(param.spacing[0], 0.5);
    EXPECT_DOUBLE_EQ(param.spacing[1], 0.5);
    ExpectVec(V(param.position), {-1, -1, 0.5}, "corner");
    ExpectVec(V(param.rowDir), {1, 0, 0}, "rowDir");
    ExpectVec(V(param.colDir), {0, 0, -1}, "colDir");
    // A tall raster widens the height instead.
    ASSERT_TRUE(camera.GetImageParam(8, 2, param));
    // The spacing stays 0.5 here, so the 8 rows span 4 units and the 2 columns span 1.
    EXPECT_DOUBLE_EQ(param.spacing[0], 0.5);
    EXPECT_DOUBLE_EQ(param.spacing[1], 0.5);
    // A raster with no rows is refused.
    EXPECT_FALSE(camera.GetImageParam(0, 4, param));
}

TEST(OrthographicCamera, RotateHOrbitsAboutTheUpAxis)
{
    OrthographicCamera camera;
    // A quarter turn orbits the eye from (0, -1, 0) to (1, 0, 0), still facing the focal point at
    // the origin.
    camera.RotateH(static_cast<float>(Pi / 2));
    ExpectVec(V(camera.Position()), {1, 0, 0}, "position");
    ExpectVec(V(camera.Direction()), {-1, 0, 0}, "direction");

    // From an arbitrary frame: the new direction is cos a * direction - sin a * right, up kept.
    camera.SetPosition(30, -40, 12);
    camera.RotateV(0.4f);
    const Vec f = V(camera.Direction()), r = V(camera.Right()), u = V(camera.ViewUp());
    // The angle is rounded to float exactly as the camera receives it, so the expected vectors use
    // the same turn.
    const double a = 0.7f;
    camera.RotateH(static_cast<float>(a));
    ExpectVec(V(camera.Direction()), {std::cos(a) * f.x - std::sin(a) * r.x, std::cos(a) * f.y - std::sin(a) * r.y,
                                      std::cos(a) * f.z - std::sin(a) * r.z},
              "turned direction");
    ExpectVec(V(camera.ViewUp()), u, "up kept");
    // The orbits keep the eye's distance from the focal point at the origin: sqrt(30^2 + 40^2 +
    // 12^2) = sqrt(2644), about 51.42.
    EXPECT_NEAR(camera.Distance(), std::sqrt(30.0 * 30 + 40 * 40 + 12 * 12), 1e-5);
    ExpectFrame(camera);
}

TEST(OrthographicCamera, RotateVOrbitsAboutTheRightAxis)
{
    OrthographicCamera camera;
    // Moving the focal point off the origin means the frame is re-derived before it is read and
    // turned.
    camera.SetFocalPoint(5, 5, 5);
    const Vec f = V(camera.Direction()), u = V(camera.ViewUp()), r = V(camera.Right());
    const double a = -0.3f;
    camera.RotateV(static_cast<float>(a));
    ExpectVec(V(camera.Direction()), {std::cos(a) * f.x - std::sin(a) * u.x, std::cos(a) * f.y - std::sin(a) * u.y,
                                      std::cos(a) * f.z - std::sin(a) * u.z},
              "turned direction");
    ExpectVec(V(camera.Right()), r, "right kept");
    ExpectFrame(camera);
}

TEST(Camera, PresetsGiveTheirViewsAndRightHandedFrames)
{
    struct Case
    {
        const char* name;
        // A pointer to a Camera member lets one table apply the same preset to either kind of
        // camera.
        void (Camera::*preset)();
        bool perspective;
        Vec direction, right, down;
    };
    // The perspective RotateToX looks along +x with up -y, which makes right -z.
    const Case cases[] = {
        {"ortho sagittal", &Camera::RotateToSagittal, false, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"ortho coronal", &Camera::RotateToCoronal, false, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {"ortho axial", &Camera::RotateToAxial, false, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"ortho z", &Camera::RotateToZ, false, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"ortho x", &Camera::RotateToX, false, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"ortho y", &Camera::RotateToY, false, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {"persp sagittal", &Camera::RotateToSagittal, true, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"persp coronal", &Camera::RotateToCoronal, true, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {"persp axial", &Camera::RotateToAxial, true, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"persp z", &Camera::RotateToZ, true, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"persp x", &Camera::RotateToX, true, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"persp y", &Camera::RotateToY, true, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        OrthographicCamera ortho;
        PerspectiveCamera persp;
        // Both cameras are built fresh on each pass, so no case inherits another case's turns.
        Camera& camera = c.perspective ? static_cast<Camera&>(persp) : ortho;
        camera.SetPosition(3, -7, 2);  // some other frame first
        camera.RotateH(0.5f);
        // Presets set an absolute orientation. The orthographic camera keeps its focal point and
        // distance, and the perspective camera keeps its eye, as checked below.
        const Vec focal = V(camera.FocalPoint()), eye = V(camera.Position());
        const double distance = camera.Distance();
        (camera.*c.preset)();
        SCOPED_TRACE(c.name);
        ExpectVec(V(camera.Direction()), c.direction, "direction");
        ExpectVec(V(camera.Right()), c.right, "right");
        ExpectVec(V(camera.Down()), c.down, "down");
        ExpectFrame(camera);
        if (c.perspective) {
            ExpectVec(V(camera.Position()), eye, "the eye stays");
        } else {
            ExpectVec(V(camera.FocalPoint()), focal, "the focal point stays");
            EXPECT_NEAR(camera.Distance(), distance, 1e-9);
        }
    }
}

TEST(Camera, RotateToBackTwiceReturns)
{
    OrthographicCamera ortho;
    PerspectiveCamera persp;
    // The same steps run on both kinds. Two reversals must restore the eye and the right vector,
    // not only the direction.
    for (Camera* camera : {static_cast<Camera*>(&ortho), static_cast<Camera*>(&persp)}) {
        camera->SetPosition(4, -9, 1);
        camera->RotateV(0.3f);
        const Vec position = V(camera->Position()), right = V(camera->Right()), f = V(camera->Direction());
        camera->RotateToBack();
        ExpectVec(V(camera->Direction()), {-f.x, -f.y, -f.z}, "reversed");
        ExpectFrame(*camera);
        camera->RotateToBack();
        ExpectVec(V(camera->Position()), position, "position");
        ExpectVec(V(camera->Right()), right, "right");
    }
}

TEST(Camera, LookingAlongUpKeepsTheOldRightAsReference)
{
    OrthographicCamera camera;  // up (0, 0, 1), right (1, 0, 0)
    camera.SetPosition(0, 0, -5);  // now looking along +z, the up vector
    // A direction parallel to the old up leaves no up to project, so the old right is kept and up
    // follows as (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
    ExpectVec(V(camera.Direction()), {0, 0, 1}, "direction");
    ExpectVec(V(camera.ViewUp()), {0, -1, 0}, "up = right x direction");
    ExpectVec(V(camera.Right()), {1, 0, 0}, "right = direction x up");
    ExpectVec(V(camera.Down()), {0, 1, 0}, "down");
}

TEST(Camera, CoincidentPositionAndFocalPointKeepTheFrame)
{
    OrthographicCamera camera;
    // An eye placed on the focal point defines no direction, so the distance is zero and the
    // default frame is kept.
    camera.SetPosition(0, 0, 0);
    EXPECT_EQ(camera.Distance(), 0);
    ExpectVec(V(camera.Direction()), {0, 1, 0}, "direction");
    ExpectVec(V(camera.Right()), {1, 0, 0}, "right");
    ExpectVec(V(camera.Down()), {0, 0, -1}, "down");
}

TEST(Camera, RotateScreenRollsAboutTheViewDirection)
{
    OrthographicCamera camera;
    // A quarter roll turns right into the old down and up into the old right. As a check, (0, 0,
    // -1) x (-1, 0, 0) = (0, 1, 0), the unchanged direction.
    camera.RotateScreen(static_cast<float>(Pi / 2));
    ExpectVec(V(camera.Right()), {0, 0, -1}, "right takes the old down");
    ExpectVec(V(camera.ViewUp()), {1, 0, 0}, "up");
    ExpectVec(V(camera.Down()), {-1, 0, 0}, "down");
    ExpectVec(V(camera.Direction()), {0, 1, 0}, "direction kept");
    ExpectVec(V(camera.Position()), {0, -1, 0}, "position kept");
}

TEST(OrthographicCamera, ZoomScalesTheBaseSize)
{
    OrthographicCamera camera;
    ASSERT_TRUE(camera.SetSize(10, 20));
    // Zoom multiplies the size given to SetSize, so 10 x 20 at 0.5 becomes 5 x 10.
    camera.Zoom(0.5f);
    double w, h;
    camera.GetSize(w, h);
    EXPECT_DOUBLE_EQ(w, 5);
    EXPECT_DOUBLE_EQ(h, 10);
    camera.Zoom(3);  // from the base, not from the last zoom
    camera.GetSize(w, h);
    EXPECT_DOUBLE_EQ(w, 30);
    // Zero and negative factors are ignored, leaving a width of 30 and a factor of 3.
    for (float bad : {0.0f, -1.0f}) {
        camera.Zoom(bad);
        camera.GetSize(w, h);
        EXPECT_DOUBLE_EQ(w, 30);
        EXPECT_FLOAT_EQ(camera.ZoomFactor(), 3);
    }
    // A refused SetSize keeps the factor, and an accepted one resets it to 1.
    EXPECT_FALSE(camera.SetSize(0, 5));
    EXPECT_FLOAT_EQ(camera.ZoomFactor(), 3);
    ASSERT_TRUE(camera.SetSize(4, 4));
    EXPECT_FLOAT_EQ(camera.ZoomFactor(), 1);
}

TEST(PerspectiveCamera, TurnsAboutTheEyeAndKeepsItsSize)
{
    PerspectiveCamera camera;
    camera.SetFocalPoint(50, 50, 50);
    // The perspective camera keeps its focal point one unit ahead of its eye, so SetFocalPoint
    // leaves it at the origin. SetSize is refused, and the plane stays 2 x 2.
    ExpectVec(V(camera.FocalPoint()), {0, 0, 0}, "focal point ignored");
    EXPECT_FALSE(camera.SetSize(10, 10));
    double w, h;
    camera.GetSize(w, h);
    EXPECT_NEAR(w, 2, 1e-12);
    EXPECT_NEAR(h, 2, 1e-12);

    camera.SetPosition(10, 20, 30);  // keeps looking along +y
    ExpectVec(V(camera.Direction()), {0, 1, 0}, "direction kept");
    ExpectVec(V(camera.FocalPoint()), {10, 21, 30}, "focal one mm ahead");
    // Unlike the orthographic orbit, which faced -x after the same turn, a quarter turn here keeps
    // the eye and faces the old right, (1, 0, 0).
    camera.RotateH(static_cast<float>(Pi / 2));
    ExpectVec(V(camera.Position()), {10, 20, 30}, "eye stays");
    ExpectVec(V(camera.Direction()), {1, 0, 0}, "turned to the old right");

    KyImageParam param{};
    ASSERT_TRUE(camera.GetImageParam(4, 8, param));
    // The 2 x 2 plane is split into 4 rows and 8 columns, giving spacings of 0.5 and 0.25, so the
    // two spacings need not match here.
    EXPECT_DOUBLE_EQ(param.spacing[0], 0.5);
    EXPECT_DOUBLE_EQ(param.spacing[1], 0.25);
    double corner[3];
    camera.GetCorner(corner);
    ExpectVec(V(param.position), V(corner), "corner of the 2 x 2 plane");
}
