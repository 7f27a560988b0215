#pragma once

#include <QString>

#include <optional>

class QObject;

namespace velmora {

enum class AlertResponse { Default, Alternate, Other };

// Every confirmation and message the program shows: a message text, a default
// (affirmative) button, an alternate button, an optional third button (empty title
// when unused), an informative text, and optionally a "do not show again" box.
struct Alert
{
    QString messageText;
    QString defaultButton = QStringLiteral("OK");
    QString alternateButton;
    QString otherButton;
    QString informativeText;
    QString suppressionText; // non-empty: show the box with this title
    // A control shown under the texts (a widget; not owned, left in place after the
    // alert). The idle dialog puts its project chooser here.
    QObject* accessoryView = nullptr;
    // The answer that leaves things as they are: Escape gives it, and its button stands
    // where the desktop puts Cancel. Without an alternate button, the default one.
    AlertResponse cancelResponse = AlertResponse::Alternate;
    // The answer that destroys something (Reset, Remove): its button is never the one
    // Return presses, even when it is the default (affirmative) answer.
    std::optional<AlertResponse> destructiveResponse;
};

struct AlertAnswer
{
    AlertResponse response = AlertResponse::Default;
    bool suppressed = false; // the "do not show again" box was checked
};

// The dialogs are the program's own widgets (ZRMessageBoxAlertService); everything
// below them sees only this interface.
class AlertService
{
public:
    virtual ~AlertService() = default;
    virtual AlertAnswer run(const Alert& alert) = 0; // modal
};

} // namespace velmora
