/*
 * Makes the program's icons from SVG resources, rendering each one at fixed pixel sizes into a
 * QIcon once the resource file is registered.
 */
#include "ui/qt/glyphs.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <array>

#include "ui/main_menu.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so the registration lives outside one.
static void RegisterOmbrixResources() { Q_INIT_RESOURCE(ombrix); }

namespace ombrix::qt {

namespace {
constexpr std::array<const char*, kGlyphCount> kGlyphFiles = {
    "glyph0-strip", "glyph1-new",  "glyph2-open", "glyph3-save", "glyph4-cut",
    "glyph5-view",  "glyph6-find", "glyph7-help", "glyph8-exit", "glyph9-setup"};

QIcon RenderIcon(const QString& resource, std::initializer_list<int> sizes) {
  QSvgRenderer renderer(resource);
  QIcon icon;
  // An SVG that cannot be loaded gives a null icon.
  if (!renderer.isValid()) return icon;
  for (int size : sizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}
}  // namespace

void InitResources() {
  // The function-local static runs the registration only once, at the first call.
  static const bool registered = (RegisterOmbrixResources(), true);
  (void)registered;
}

QIcon Glyph(int index) {
  // An index out of range also yields a null icon.
  if (index < 0 || index >= kGlyphCount) return {};
  InitResources();
  return RenderIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(kGlyphFiles[static_cast<std::size_t>(index)])),
                    {16, 32});
}

QIcon ProgramIcon() {
  InitResources();
  return RenderIcon(QStringLiteral(":/icons/ombrix.svg"), {16, 32, 48, 64, 128});
}

}  // namespace ombrix::qt
