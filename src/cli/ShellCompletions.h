#pragma once
// Completion scripts for bash, zsh and fish, made from the option table. Written at build time by
// quarrow-docs and installed where each shell looks for them.

#include <QString>

QString bashCompletion();
QString zshCompletion();
QString fishCompletion();
