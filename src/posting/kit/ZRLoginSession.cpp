/*
 * Runs a login callback at most once, keeps its token, and hands that token to the logout
 * callback, on request or on destruction.
 */
#include "ZRLoginSession.h"

ZRLoginSession::ZRLoginSession(LogIn logIn, LogOut logOut, AtEnd atEnd)
    : _logIn(std::move(logIn)), _logOut(std::move(logOut)), _atEnd(atEnd)
{
}

ZRLoginSession::~ZRLoginSession()
{
    if (_atEnd == AtEnd::LogOut)
        logOut();
}

bool ZRLoginSession::logIn()
{
    if (!_triedLogIn) {
        _triedLogIn = true;
        if (_logIn)
            _token = _logIn();
    }
    return isLoggedIn();
}

void ZRLoginSession::logOut()
{
    if (!_token)
        return;
    const QString token = *_token;
    // Cleared before the callback runs, so a further logOut(), the destructor's included, finds no
    // token and returns.
    _token.reset();
    if (_logOut)
        _logOut(token);
}
