// Slot through which a render backend hangs its own data (buffers, textures) on a CPU asset.
// Keeps assets GL-free: only the backend knows what the slot holds.
#pragma once

#include <cstdint>
#include <memory>

namespace Quillmoor {

class GpuResource {
 public:
  virtual ~GpuResource() = default;
  // The asset revision this data was made from; a newer asset revision means upload again.
  std::uint64_t revision = 0;
};

// Owned by the asset; the backend fills and reads it. Copies of an asset start empty.
class GpuSlot {
 public:
  GpuSlot() = default;
  GpuSlot(const GpuSlot&) {}
  GpuSlot& operator=(const GpuSlot&) { return *this; }
  GpuSlot(GpuSlot&&) noexcept = default;
  GpuSlot& operator=(GpuSlot&&) noexcept = default;

  GpuResource* get() const { return resource_.get(); }
  void reset(std::unique_ptr<GpuResource> r) const { resource_ = std::move(r); }

 private:
  mutable std::unique_ptr<GpuResource> resource_;
};

}  // namespace Quillmoor
