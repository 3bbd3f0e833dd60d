#pragma once
// An offscreen multisampled colour and depth target the 3D view is drawn into when
// anti-aliasing is on, resolved into the caller's framebuffer afterwards (the UI is then drawn
// over the resolved picture, sharp as before).
namespace engine {

class MultisampleTarget {
public:
    MultisampleTarget() = default;
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // Makes sure the target has this size and sample count (clamped to what the driver
    // allows); false when multisampling is off or refused.
    bool Prepare(int width, int height, int samples);
    void Destroy();
    unsigned framebuffer() const { return fbo_; }
    int samples() const { return samples_; }
    // Copies the picture into `framebuffer`, averaging the samples.
    void ResolveInto(unsigned framebuffer) const;

private:
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace engine
