#pragma once
// A stretch in which match input is off. Begin raises the input-off counter
// once; the section lowers it exactly once, when disposed or destroyed, so a
// routine that keeps its section as a local closes it on every way out,
// including being stopped before its end.
namespace virel {

class DisabledInputSection {
public:
    DisabledInputSection() = default;
    ~DisabledInputSection() { Dispose(); }
    DisabledInputSection(DisabledInputSection&& other) noexcept;
    DisabledInputSection& operator=(DisabledInputSection&& other) noexcept;
    DisabledInputSection(const DisabledInputSection&) = delete;
    DisabledInputSection& operator=(const DisabledInputSection&) = delete;

    [[nodiscard]] static DisabledInputSection Begin();
    void Dispose();
    bool IsOpen() const { return _open; }

private:
    bool _open = false;
};

} // namespace virel
