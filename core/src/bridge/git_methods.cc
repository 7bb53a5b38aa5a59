// Bridge methods git.*: a repository link taken apart (or null when it is not one), and the
// metadata of what it points to (cached for an hour). Event loop only.
#include "bridge/bridge_methods.h"
#include "repository/git_metadata_service.h"

namespace quill {
namespace asio = boost::asio;

void registerGitMethods(MethodTable& table, GitMetadataService& git) {
  table.bind("git.parseLink",
             "A GitHub issue/pull request or GitLab issue/merge request address taken apart, "
             "with the address to open; null when it is not one",
             {arg("url", ArgType::kString)}, [&git](Args a) -> asio::awaitable<Result<json>> {
               auto link = git.parse(a.text("url"));
               co_return link ? gitLinkToJson(*link) : json();
             });
  table.bind("git.fetchGitMetadata",
             "What a repository link points to (fresh for an hour); null when the service "
             "could not be read",
             {arg("url", ArgType::kString)}, [&git](Args a) -> asio::awaitable<Result<json>> {
               auto metadata = co_await git.fetchGitMetadata(a.text("url"));
               if (!metadata) co_return tl::unexpected(metadata.error());
               co_return metadata->value_or(json());
             });
}

}  // namespace quill
