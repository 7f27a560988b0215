#pragma once

#include <QString>

#include <functional>
#include <optional>

// A session with a service that hands out a token for a login and wants its calls made
// with that token: log in, make the calls, log out. The session logs out by itself when
// it ends, also when the calls in between give up early, unless it is told to stay
// logged in; a login that gave no token leaves nothing to log out of. The two calls are
// the service's own (their URLs, their answers); the session only keeps their order.
class ZRLoginSession
{
public:
    using LogIn = std::function<std::optional<QString>()>;
    using LogOut = std::function<void(const QString& token)>;
    enum class AtEnd { LogOut, StayLoggedIn };

    ZRLoginSession(LogIn logIn, LogOut logOut, AtEnd atEnd = AtEnd::LogOut);
    ~ZRLoginSession();
    ZRLoginSession(const ZRLoginSession&) = delete;
    ZRLoginSession& operator=(const ZRLoginSession&) = delete;

    // Logs in, once: a second call answers as the first did. True when a token came.
    bool logIn();
    bool isLoggedIn() const { return _token.has_value(); }
    // The token; empty when not logged in.
    QString token() const { return _token.value_or(QString()); }
    // Logs out at once (nothing when not logged in); the session then holds no token.
    void logOut();

private:
    LogIn _logIn;
    LogOut _logOut;
    AtEnd _atEnd;
    bool _triedLogIn = false;
    std::optional<QString> _token;
};
