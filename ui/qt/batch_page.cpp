#include "ui/qt/batch_page.h"

#include <QVBoxLayout>

namespace ombrix::qt {

BatchPage::BatchPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BatchView"));
  auto* label8 = new QLabel(tr("Operating in Batch Mode"), this);
  label8->setObjectName(QStringLiteral("Label8"));
  QFont bold = label8->font();
  bold.setBold(true);
  label8->setFont(bold);
  label9_ = new QLabel(tr("Files to Convert."), this);
  label9_->setObjectName(QStringLiteral("Label9"));
  label10_ = new QLabel(tr("Working on : "), this);
  label10_->setObjectName(QStringLiteral("Label10"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(56, 40, 16, 16);
  layout->setSpacing(16);
  layout->addWidget(label8);
  layout->addWidget(label9_);
  layout->addWidget(label10_);
  layout->addStretch();
}

}  // namespace ombrix::qt
