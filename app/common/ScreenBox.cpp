/*
 * Projects world points through a camera and grows one screen rectangle around them. AddMeshes
 * feeds it the eight corners of each mesh's box, AddText the four corners of an estimated text
 * block, and several calls may share one ScreenBox to get their union. AsJson reads the result
 * once all points are in.
 */
#include "app/common/ScreenBox.h"

#include <algorithm>

#include "engine/visual/MeshRenderer.h"

namespace app {

void ScreenBox::Add(const eng::Camera& cam, eng::Vec3 world) {
  const eng::Vec3 s = cam.WorldToScreenPoint(world);
  // One such corner voids the whole box, since behind is never reset.
  if (s.z <= cam.nearClipPlane) {
    behind = true;
    return;
  }
  // The limits start inverted, so the first point sets all four.
  x0 = std::min(x0, s.x);
  y0 = std::min(y0, s.y);
  x1 = std::max(x1, s.x);
  y1 = std::max(y1, s.y);
  any = true;
}

eng::Json ScreenBox::AsJson() const {
  if (!any || behind) return nullptr;
  return eng::Json::Array({x0, y0, x1 - x0, y1 - y0});
}

eng::Mat4 ParentToWorld(const eng::Transform& t) {
  return t.parent() ? t.parent()->localToWorld() : eng::Mat4::Identity();
}

void AddMeshes(const eng::Camera& cam, eng::GameObject& o, const eng::Mat4& parentToWorld, ScreenBox& box) {
  if (!o.activeInHierarchy()) return;
  const eng::Transform& t = o.transform();
  // The matrix is built from local values and handed down, so the caller passes the parent's
  // matrix, not the object's own.
  const eng::Mat4 toWorld = parentToWorld * eng::Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  for (const auto& c : o.components()) {
    auto* mr = dynamic_cast<eng::MeshRenderer*>(c.get());
    if (!mr || !mr->enabled()) continue;
    const eng::Mat4 model = toWorld * eng::Mat4::TRS(mr->offset, eng::Quat::Identity(), mr->size);
    for (float dx : {-0.5f, 0.5f})
      for (float dy : {-0.5f, 0.5f})
        for (float dz : {-0.5f, 0.5f}) box.Add(cam, model.TransformPoint({dx, dy, dz}));
  }
  for (eng::Transform* child : t.children()) AddMeshes(cam, child->gameObject(), toWorld, box);
}

void AddText(const eng::Camera& cam, const eng::Text3D& text, const eng::Mat4& toWorld, ScreenBox& box) {
  if (!text.isActiveAndEnabled() || text.text.empty()) return;
  size_t longest = 0, line = 0, lines = 1;
  for (char c : text.text) {
    if (c == '\n') {
      ++lines;
      line = 0;
      continue;
    }
    // A UTF-8 continuation byte is part of the character before it.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) longest = std::max(longest, ++line);
  }
  // For "AB\nCDE" at size 2, longest is 3 and lines is 2: width is 4.5 and half is 2.
  float width = 0.75f * text.size * float(longest);
  if (text.maxWidth > 0) width = std::min(width, text.maxWidth);  // the renderer draws it smaller
  const float half = 0.5f * text.size * float(lines);
  float left = -0.5f * width;
  if (text.alignment == eng::TextAlign::Left) left = 0;
  if (text.alignment == eng::TextAlign::Right) left = -width;
  for (float x : {left, left + width})
    for (float y : {-half, half}) box.Add(cam, toWorld.TransformPoint({x, y, 0}));
}

}  // namespace app
