/*
 * Lays out the About page as one centred column: icon, title, version, purpose, link and help
 * hint. The link is a plain label whose left-button releases are caught by an event filter and
 * reported through linkClicked. SetAddress controls whether the link shows, and the filter only
 * reports clicks while it holds text.
 */
#include "ui/qt/about_page.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "ui/program_info.h"
#include "ui/qt/glyphs.h"
#include "ui/qt/text_codec.h"

namespace ombrix::qt {

AboutPage::AboutPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TabSheet2"));
  setAccessibleName(tr("About"));

  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(64, 64));
  icon->setAlignment(Qt::AlignCenter);

  auto* title = new QLabel(ToQt(kProgramTitle), this);
  title->setObjectName(QStringLiteral("ProgramTitle"));
  QFont titleFont = title->font();
  // Doubles the inherited point size for the title, so it scales with the system font rather than
  // taking a fixed size.
  titleFont.setPointSizeF(titleFont.pointSizeF() * 2);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setAlignment(Qt::AlignCenter);

  auto* version = new QLabel(tr("Version %1").arg(ToQt(kProgramVersion)), this);
  version->setObjectName(QStringLiteral("VersionText"));
  version->setAlignment(Qt::AlignCenter);

  auto* purpose = new QLabel(tr("Cleans HTML files line by line: removes the tags you no longer want\n"
                                "and strips the attributes from the ones you keep."),
                             this);
  purpose->setAlignment(Qt::AlignCenter);
  purpose->setWordWrap(true);

  link_ = new QLabel(this);
  link_->setObjectName(QStringLiteral("Label7"));
  QFont linkFont = link_->font();
  // Enlarges the link to 1.25 times the label font and underlines it. The navy WindowText colour
  // and pointing-hand cursor below make it look and act like a link.
  linkFont.setPointSizeF(linkFont.pointSizeF() * 1.25);
  linkFont.setUnderline(true);
  link_->setFont(linkFont);
  QPalette navy = link_->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  link_->setPalette(navy);
  link_->setCursor(Qt::PointingHandCursor);
  link_->setAlignment(Qt::AlignCenter);
  // Routes the label's events through eventFilter so that clicks on it can be caught.
  link_->installEventFilter(this);
  // Starts with no address, so the link is hidden until one is set.
  SetAddress(QString());

  auto* help = new QLabel(tr("Press F1 at any time for help."), this);
  help->setAlignment(Qt::AlignCenter);
  // Disabled so that it draws greyed as a quiet hint.
  help->setEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 24, 16);
  // The stretches of 2 and 3 share spare height between above the icon and below the link, keeping
  // the help hint at the bottom.
  layout->addStretch(2);
  layout->addWidget(icon);
  layout->addSpacing(6);
  layout->addWidget(title);
  layout->addWidget(version);
  layout->addSpacing(14);
  layout->addWidget(purpose);
  layout->addSpacing(14);
  layout->addWidget(link_, 0, Qt::AlignHCenter);
  layout->addStretch(3);
  layout->addWidget(help);
}

void AboutPage::SetAddress(const QString& address) {
  link_->setText(address);
  // An empty address also clears the tooltip, so no stale text remains.
  link_->setToolTip(address.isEmpty() ? QString() : tr("Visit %1").arg(address));
  link_->setHidden(address.isEmpty());
}

bool AboutPage::eventFilter(QObject* watched, QEvent* event) {
  // Only a left-button release on a link showing text counts. A press alone, or a click while the
  // link is empty, is ignored.
  if (watched == link_ && !link_->text().isEmpty() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    emit linkClicked();
    // Returning true consumes the release so the label does not handle it further.
    return true;
  }
  // All other events and objects go to the default handling.
  return QWidget::eventFilter(watched, event);
}

}  // namespace ombrix::qt
