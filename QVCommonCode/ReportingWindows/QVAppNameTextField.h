#pragma once

#include <QLabel>

// A label whose text names the application without holding a fixed name: every
// "%AppName%" in its text becomes the running application's name.
class QVAppNameTextField : public QLabel
{
    Q_OBJECT
public:
    explicit QVAppNameTextField(const QString& text, QWidget* parent = nullptr);

    // Puts the name in place of "%AppName%" (done once, when the label is built).
    void awakeFromNib();

    static QString withAppName(QString text);
};
