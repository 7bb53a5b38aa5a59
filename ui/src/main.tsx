// Entry of the UI bundle: mounts the application into #root.
import { createRoot } from "react-dom/client";
import { App } from "./app/app";
import "./index.css";

createRoot(document.getElementById("root")!).render(<App />);
