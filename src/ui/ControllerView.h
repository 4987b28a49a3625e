// The controller picture of the page's shown profile, below the page: each input's key on a
// leader line, the mode's labels, turbo marked, the slots the key tester lights. A click on an
// input (or its key name) is a click on the slot's assignment button.
#pragma once

#include <array>
#include <memory>

#include <QWidget>

#include "picture/ControllerPicture.h"

namespace quenvar {

class KeyTesterMode;
class MappingPage;

class ControllerView final : public QWidget {
  Q_OBJECT

 public:
  // `page` and `tester` must outlive the view.
  ControllerView(MappingPage& page, const KeyTesterMode& tester, QWidget* parent = nullptr);
  ~ControllerView() override;

  // The picture of the mode shown now.
  ControllerPicture& Picture();
  // Where the picture is drawn in the widget, and the slot under a widget point (kNoSlot).
  QRectF PictureRect() const;
  int SlotAt(QPoint point);
  // The widget point of a picture point.
  QPointF ToWidget(QPointF picturePoint) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QPointF ToPicture(QPointF widgetPoint) const;
  // The palette's colours for the picture, over the background the widget fills itself.
  PadColours Colours() const;

  MappingPage& m_page;
  const KeyTesterMode& m_tester;
  std::unique_ptr<ControllerPicture> m_picture;
};

// The translucent marks over the page's assignment buttons of the lit slots; shown over the page
// while the key tester is on, and never in the way of the pointer.
class SlotHighlight final : public QWidget {
  Q_OBJECT

 public:
  SlotHighlight(MappingPage& page, const KeyTesterMode& tester, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MappingPage& m_page;
  const KeyTesterMode& m_tester;
};

}  // namespace quenvar
