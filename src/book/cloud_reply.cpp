#include "book/cloud_reply.h"

std::recursive_mutex g_csNetBook;
