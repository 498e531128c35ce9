// The layout walk: canvases in sorting order, each tree depth first. Components are told apart
// by one cast per component; the results go straight into RectTransform and Selectable.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_frame.h"
#include "engine/ui/vertical_list.h"

namespace Quillmoor {

// Turns the object trees of the enabled canvases into the flat node list of a UiFrame.
// BuildUiFrame() gathers and orders the canvases, then starts Walker::Visit() at each root. A
// visit sorts the object's components, places it through its parent's node, applies list and group
// settings, and appends the node before descending, because children read transform, opacity and
// clip from it by index. Results are also written back to the components through UiLayoutAccess,
// so those hold the values of the latest pass.
struct UiLayoutAccess {
  static void Store(RectTransform& rt, const UiRect& r, const UiAffine& a) {
    rt.rect_ = r;
    rt.localToScreen_ = a;
    rt.laidOut_ = true;
  }
  static void SetGroupInteractable(Selectable& s, bool on) { s.groupInteractable_ = on; }
};

namespace {

struct Parts {
  RectTransform* rect = nullptr;
  Graphic* graphic = nullptr;
  Selectable* selectable = nullptr;
  ScrollView* scroll = nullptr;
  VerticalList* list = nullptr;
  CanvasGroup* group = nullptr;
  bool canvas = false;
  bool mask = false;
};

// The first live component of a kind wins, and disabled ones are passed over. A RectTransform
// counts even when disabled, since the enabled flag is not consulted for it.
Parts Sort(const GameObject& object) {
  Parts p;
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    auto* c = dynamic_cast<UiComponent*>(&object.GetComponentAt(i));
    // The cast gives null for components that are not part of the UI.
    if (!c || !c->IsAlive()) continue;
    switch (c->uiKind()) {
      case UiKind::RectTransform:
        if (!p.rect) p.rect = static_cast<RectTransform*>(c);
        break;
      case UiKind::Canvas: p.canvas = p.canvas || c->enabled(); break;
      case UiKind::CanvasGroup:
        if (c->enabled() && !p.group) p.group = static_cast<CanvasGroup*>(c);
        break;
      case UiKind::Graphic:
        if (c->enabled() && !p.graphic) p.graphic = static_cast<Graphic*>(c);
        break;
      case UiKind::Selectable:
        if (c->enabled() && !p.selectable) p.selectable = static_cast<Selectable*>(c);
        break;
      case UiKind::ScrollView:
        if (c->enabled() && !p.scroll) p.scroll = static_cast<ScrollView*>(c);
        break;
      case UiKind::VerticalList:
        if (c->enabled() && !p.list) p.list = static_cast<VerticalList*>(c);
        break;
      case UiKind::RectMask: p.mask = p.mask || c->enabled(); break;
    }
  }
  return p;
}

class Walker {
 public:
  explicit Walker(UiFrame& frame) : f_(frame) {}

  void Visit(GameObject& object, std::int32_t parent, std::int16_t canvas, bool isRoot) {
    // Returning here also skips the children, so an inactive object hides its whole subtree.
    if (!object.activeSelf()) return;
    const Parts parts = Sort(object);
    if (parts.canvas && !isRoot) return;  // a nested canvas draws itself
    UiNode n;
    n.object = &object;
    n.rect = parts.rect;
    n.graphic = parts.graphic;
    n.selectable = parts.selectable;
    n.scroll = parts.scroll;
    n.canvas = canvas;
    n.parent = parent;
    if (isRoot) {
      // A canvas root takes its rectangle and mapping from the viewport; its own RectTransform is
      // written to, not resolved.
      n.local = f_.canvases[static_cast<std::size_t>(canvas)].viewport.Rect();
      n.toScreen = f_.canvases[static_cast<std::size_t>(canvas)].viewport.canvasToScreen();
      if (n.rect) UiLayoutAccess::Store(*n.rect, n.local, n.toScreen);
    } else {
      // The reference points into the node vector and is valid only until the next push_back,
      // which may move the storage.
      const UiNode& p = f_.nodes[static_cast<std::size_t>(parent)];
      n.alpha = p.alpha;
      n.interactable = p.interactable;
      n.blocksRaycasts = p.blocksRaycasts;
      n.clip = p.childClip;
      Place(n, p);
    }
    if (parts.list && n.rect) {
      const float needed = parts.list->Arrange(*n.rect, n.local.size().x);
      // The root is excluded because its size comes from the viewport and it has no parent node to
      // be placed in.
      if (parts.list->fitContentHeight && !isRoot) {
        n.rect->SetSizeDelta({n.rect->sizeDelta().x, needed});
        // The first placement used the old height, so rectangle and mapping are worked out again.
        Place(n, f_.nodes[static_cast<std::size_t>(parent)]);
      }
    }
    if (parts.group) {
      const CanvasGroup& g = *parts.group;
      // The reset comes before the group's own values are applied: under a parent at 0.5, a group
      // at 0.8 ends at 0.8 instead of 0.4.
      if (g.ignoreParentGroups) n.alpha = 1.0f, n.interactable = true, n.blocksRaycasts = true;
      n.alpha *= g.alpha();
      n.interactable = n.interactable && g.interactable;
      n.blocksRaycasts = n.blocksRaycasts && g.blocksRaycasts;
    }
    n.degenerate = !n.toScreen.Invertible();
    n.childClip = n.clip;
    if ((n.scroll || parts.mask) && !n.degenerate) {
      // Without a RectTransform the box has zero size, which leaves the children no area to show
      // in.
      UiRect box = n.rect ? n.rect->ScreenBounds() : UiRect{};
      // Nested clips can only shrink: 300..700 inside 100..500 becomes 300..500. Boxes that do not
      // overlap give a zero-size clip.
      if (n.clip >= 0) box = box.Intersect(f_.clips[static_cast<std::size_t>(n.clip)]);
      n.childClip = static_cast<std::int16_t>(f_.clips.size());
      f_.clips.push_back(box);
    }
    if (n.selectable) UiLayoutAccess::SetGroupInteractable(*n.selectable, n.interactable);
    const auto index = static_cast<std::int32_t>(f_.nodes.size());
    // Pushed before the children, which gives the parent-first order and makes the index they
    // receive valid.
    f_.nodes.push_back(n);
    for (std::size_t i = 0; i < object.childCount(); ++i) Visit(object.GetChild(i), index, canvas, false);
  }

 private:
  // Can run twice for one node, so it works from the parent and not from the node's earlier
  // result. An element without a RectTransform copies its parent's rectangle and mapping.
  void Place(UiNode& n, const UiNode& p) const {
    if (n.rect) {
      UiAffine toParent;
      n.rect->Resolve(p.local, n.local, toParent);
      if (n.rect->safeArea != SafeAreaFit::None) {
        // In the parent's units; the canvas's insets are meant for elements at unit scale.
        const glm::vec4 in = f_.canvases[static_cast<std::size_t>(n.canvas)].viewport.safeInsets;
        const float sign = n.rect->safeArea == SafeAreaFit::Inside ? 1.0f : -1.0f;
        // With y pointing up, min takes the left and bottom insets and max the right and top ones.
        // Insets of 20, 50, 20, 30 move min by (20, 30) and max by (-20, -50) for Inside, and the
        // opposite way otherwise.
        n.local.min += sign * glm::vec2(in.x, in.w);
        n.local.max -= sign * glm::vec2(in.z, in.y);
      }
      n.toScreen = p.toScreen * toParent;
      UiLayoutAccess::Store(*n.rect, n.local, n.toScreen);
    } else {
      n.local = p.local;
      n.toScreen = p.toScreen;
    }
  }

  UiFrame& f_;
};

}  // namespace

int UiFrame::Find(const GameObject* object) const {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].object == object) return static_cast<int>(i);
  }
  return -1;
}

void BuildUiFrame(glm::ivec2 screen, UiFrame& out, glm::vec4 safeInsets) {
  out.Clear();
  out.screen = screen;
  const CanvasViewport viewport = Canvas::ComputeViewport(screen, safeInsets);
  // Registration order breaks ties, so equal orders draw in the order they were enabled.
  for (Canvas* c : UiRegistry::Get().canvases) {
    if (!c->isActiveAndEnabled()) continue;
    UiCanvasEntry e;
    e.canvas = c;
    e.viewport = viewport;
    out.canvases.push_back(e);
  }
  // Insertion sort: stable, and unlike std::stable_sort it never asks for a buffer.
  for (std::size_t i = 1; i < out.canvases.size(); ++i) {
    // The strict comparison leaves equal orders unswapped: 5, 0, 5 becomes 0, 5, 5 with both fives
    // in their first order.
    for (std::size_t j = i; j > 0 && out.canvases[j].canvas->sortingOrder < out.canvases[j - 1].canvas->sortingOrder; --j) {
      std::swap(out.canvases[j], out.canvases[j - 1]);
    }
  }
  Walker walker(out);
  for (std::size_t i = 0; i < out.canvases.size(); ++i) {
    UiCanvasEntry& e = out.canvases[i];
    // Nodes first up to but excluding end belong to this canvas.
    e.first = static_cast<std::uint32_t>(out.nodes.size());
    walker.Visit(e.canvas->gameObject(), -1, static_cast<std::int16_t>(i), true);
    out.canvases[i].end = static_cast<std::uint32_t>(out.nodes.size());
  }
}

}  // namespace Quillmoor
