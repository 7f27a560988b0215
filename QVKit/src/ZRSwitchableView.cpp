#include "ZRSwitchableView.h"

#include <QEvent>
#include <QResizeEvent>

ZRSwitchableView::ZRSwitchableView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ZRSwitchableView::~ZRSwitchableView()
{
    // The view belongs to whoever made it (a plug-in keeps its setup view for the whole
    // run): hand it back rather than deleting it with the container.
    if (_contentView) {
        _contentView->hide();
        _contentView->setParent(nullptr);
    }
}

void ZRSwitchableView::setContentView(QWidget* view)
{
    if (view == _contentView)
        return;
    if (_contentView) {
        _contentView->hide();
        _contentView->setParent(nullptr);
    }
    _contentView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
    updateGeometry();
    emit contentViewChanged(view);
}

QSize ZRSwitchableView::sizeHint() const
{
    return _contentView ? _contentView->sizeHint().expandedTo(_contentView->minimumSize())
                        : QSize(0, 0);
}

QSize ZRSwitchableView::minimumSizeHint() const
{
    return _contentView ? _contentView->minimumSizeHint() : QSize(0, 0);
}

void ZRSwitchableView::resizeEvent(QResizeEvent* event)
{
    if (_contentView)
        _contentView->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

bool ZRSwitchableView::event(QEvent* event)
{
    // A view whose own size wish changes (a plug-in adding a row) resizes the container.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}
