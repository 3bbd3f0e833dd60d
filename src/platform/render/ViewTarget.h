#pragma once
// An offscreen colour and depth target the 3D view is drawn into when it is not drawn straight
// into the caller's framebuffer: with anti-aliasing (multisampled, resolved afterwards) or at a
// lower resolution than the window (scaled up with filtering afterwards). The UI is then drawn
// over the copied picture at the window's own resolution, sharp as before.
namespace engine {

class ViewTarget {
public:
    ViewTarget() = default;
    ViewTarget(const ViewTarget&) = delete;
    ViewTarget& operator=(const ViewTarget&) = delete;

    // Makes sure the target has this size and sample count (0 or 1: a plain target; more is
    // clamped to what the driver allows). False when the driver refuses (logged once).
    bool Prepare(int width, int height, int samples);
    void Destroy();
    unsigned framebuffer() const { return fbo_; }
    int samples() const { return samples_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Copies the picture into `framebuffer` over width x height pixels, averaging the samples
    // or filtering when the sizes differ.
    void CopyInto(unsigned framebuffer, int width, int height) const;

private:
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    bool warned_ = false;
};

}  // namespace engine
