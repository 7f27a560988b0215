#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ZRPostingPlugin;
class ZRSwitchableView;

// The project sheet, shown on the preferences window: the project's name, a checkbox
// that turns posting on, and while it is on the posting part: the row of posting
// options (the posting method and the project whose setup to clone) and the chosen
// plug-in's setup view. Showing or hiding the posting part grows or shrinks the sheet
// by its height, keeping the top edge where it is. The sheet only shows; what its
// buttons do is the project editor's.
class ZRProjectSheet : public QDialog
{
    Q_OBJECT
public:
    explicit ZRProjectSheet(QWidget* parent = nullptr);

    QLineEdit* projectNameTextField() const { return _projectNameTextField; }
    QCheckBox* integrationButton() const { return _integrationButton; }
    QComboBox* postMethodsPopupButton() const { return _postMethodsPopupButton; }
    QComboBox* cloningPopUp() const { return _cloningPopUp; }
    ZRSwitchableView* switchView() const { return _switchView; }
    QWidget* integrationOptionsView() const { return _integrationOptionsView; }
    QWidget* integrationBottomView() const { return _integrationBottomView; }
    QPushButton* doneButton() const { return _doneButton; }
    QPushButton* cancelButton() const { return _cancelButton; }
    QPushButton* cloneButton() const { return _cloneButton; }
    QLabel* nameProblemLabel() const { return _nameProblemLabel; }

    // What is wrong with the name, said under the name field; empty hides it.
    void setNameProblem(const QString& problem);

    void setPostingMethods(const QStringList& names);
    void setCloningNames(const QStringList& names);
    // The posting method shown; false (and nothing changed) when it is not offered.
    bool selectPostingMethod(const QString& name);
    QString selectedPostingMethod() const;
    // The plug-in of the selected posting method; nullptr when none is loaded under it.
    ZRPostingPlugin* selectedPostingClass() const;

    // The posting part is shown exactly while posting is on.
    bool isIntegrationShown() const;
    void toggleIntegration();
    void showIntegration();
    void hideIntegration();
    // Puts the selected plug-in's setup view into the setup area (nothing when it is
    // there already); the sheet follows the view's height.
    void loadPostMethodSetupView();

    // Closes the sheet, ending a modal run of it.
    void endSheet(int result);

signals:
    void doneRequested();
    void cancelRequested();
    void cloneRequested();

public slots:
    // Return and Escape (and closing the window) ask; the editor decides.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _fitToContents(const QRect& before);
    void _recomputeKeyViewLoop();

    QLineEdit* _projectNameTextField = nullptr;
    QLabel* _nameProblemLabel = nullptr;
    QCheckBox* _integrationButton = nullptr;
    QWidget* _integrationOptionsView = nullptr;
    QComboBox* _postMethodsPopupButton = nullptr;
    QComboBox* _cloningPopUp = nullptr;
    QPushButton* _cloneButton = nullptr;
    ZRSwitchableView* _switchView = nullptr;
    QWidget* _integrationBottomView = nullptr;
    QPushButton* _cancelButton = nullptr;
    QPushButton* _doneButton = nullptr;
};
