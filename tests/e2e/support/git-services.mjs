// A small fake of the GitHub and GitLab REST APIs on loopback for journeys: GitHub's issue 7 of
// octo/hello under /gh and GitLab's merge request 3 of grp/proj under /gl, 404 for the rest.
// Counts the requests per path, so a journey can see what the core's cache saved.
import { createServer } from "node:http";

export async function startGitServices() {
  const requests = new Map();
  const answers = {
    "/gh/repos/octo/hello/issues/7": {
      title: "Écran blanc au démarrage", state: "open", number: 7, body: "",
      labels: [{ name: "bug", color: "d73a4a" }, { name: "ui", color: "0e8a16" }],
      user: { login: "ada", avatar_url: "" }, assignees: [{ login: "bob", avatar_url: "" }],
      created_at: "2026-03-01T10:00:00Z", updated_at: "2026-03-02T10:00:00Z",
    },
    "/gl/projects/grp%2Fproj/merge_requests/3": {
      title: "Nouvelle page d'accueil", state: "merged", iid: 3, description: "", labels: ["front"],
      author: { username: "eve", avatar_url: "" }, assignees: [],
      created_at: "2026-03-01T10:00:00Z", updated_at: "2026-03-02T10:00:00Z",
    },
  };
  const server = createServer((request, response) => {
    const path = request.url.split("?")[0];
    requests.set(path, (requests.get(path) ?? 0) + 1);
    const answer = answers[path];
    response.writeHead(answer ? 200 : 404, { "content-type": "application/json" });
    response.end(JSON.stringify(answer ?? { message: "Not Found" }));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const base = `http://127.0.0.1:${server.address().port}`;
  return {
    // The web edition's options that point repository links at this fake.
    hostArgs: () => ["--github-api", base + "/gh", "--gitlab-api", base + "/gl"],
    requests: (path) => requests.get(path) ?? 0,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
