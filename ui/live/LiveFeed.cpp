#include "LiveFeed.h"

CLiveFeed& CLiveFeed::Instance()
{
    static CLiveFeed feed;
    return feed;
}
