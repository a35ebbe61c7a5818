#pragma once
// A push button whose label is written turned by 90 degrees, for a tall and narrow
// button (the "Set All" button standing beside the colour bar).

#include <QPushButton>

class VPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit VPushButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Carries the label and supplies the size hints of an upright button with that
    // label; it is never shown. The owner sets the label here, not on the button.
    QPushButton textButton;

protected:
    void paintEvent(QPaintEvent* e) override;
};
